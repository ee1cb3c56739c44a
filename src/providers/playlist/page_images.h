#pragma once
// The score-page images of the current and the next section. The next page is fetched ahead, so
// that it can take the current one's place five seconds into a section without a wait.
#include "providers/playlist/playback_context.h"
#include "providers/playlist/playlist.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace quorvel {

class PageImages {
public:
    // A section's page gives way to the next section's this long after the section started.
    static constexpr std::chrono::milliseconds kSwapDelay { 5000 };

    PageImages(PlaybackContext& context, const Playlist& playlist);
    ~PageImages();
    PageImages(const PageImages&) = delete;
    PageImages& operator=(const PageImages&) = delete;

    // The local files of the two pages; the previous file stays while a new one is fetched.
    const std::optional<QString>& currentSectionImage() const { return _currentSectionImage; }
    const std::optional<QString>& nextSectionImage() const { return _nextSectionImage; }
    // The keys of the sections those two pages belong to.
    const std::optional<QString>& currentImageSection() const { return _currentImageSection; }
    const std::optional<QString>& nextImageSection() const { return _nextImageSection; }

    QCoro::Task<void> loadCurrent();
    QCoro::Task<void> loadNext();
    // The current page, then the next one; at the last section nothing is reloaded.
    QCoro::Task<void> initImagesOrder();
    // The next page, when it is there, becomes the current one.
    void swapImages();
    // Swaps after kSwapDelay, if `stillPlaying` then says so.
    void scheduleSwap(std::function<bool()> stillPlaying);
    void cancelSwap();

private:
    PlaybackContext& _context;
    const Playlist& _playlist;
    std::optional<QString> _currentSectionImage;
    std::optional<QString> _nextSectionImage;
    std::optional<QString> _currentImageSection;
    std::optional<QString> _nextImageSection;
    Scheduler::Id _swapTimer = Scheduler::NoId;
    // Outlives nothing: a fetch that resumes after the holder is gone returns at once.
    Epoch _lifetime;
};

} // namespace quorvel

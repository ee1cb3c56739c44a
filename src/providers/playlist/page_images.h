#pragma once
// The score pages the practice screen shows: the page of the section that sounds, and the page
// of the section that will really play next (Playlist::upcomingSection: skipped sections passed
// over, a loop playing itself again), fetched ahead so that five seconds into a section it can
// be shown in the current one's place, marked as the next one, and becomes the current page
// without a wait when its section starts. A page that arrives for a section no longer current
// (or no longer next) is not shown.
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

    // The local file of the current section's page; the previous file stays while a new one is
    // fetched.
    const std::optional<QString>& currentSectionImage() const { return _current.file; }
    // The local file of the upcoming section's page; none when nothing else plays next (or the
    // order changed and the new one's page is still on its way).
    std::optional<QString> nextSectionImage() const;
    // The name of the section whose page nextSectionImage is.
    std::optional<QString> nextSectionName() const;
    // What to show now: the next page once the swap came, else the current one.
    std::optional<QString> shownImage() const { return showsNextPage() ? nextSectionImage() : _current.file; }
    // The page shown belongs to the next section, not to the one that sounds.
    bool showsNextPage() const { return _showsNext && nextSectionImage().has_value(); }
    // The keys of the sections whose pages are shown: the page of the section that sounds (its
    // place is that section's while its file is still on its way), and the next one's once the
    // swap has shown it.
    std::optional<QString> currentImageSection() const { return _current.sectionKey; }
    std::optional<QString> nextImageSection() const { return showsNextPage() ? _next.sectionKey : std::nullopt; }

    QCoro::Task<void> loadCurrent();
    QCoro::Task<void> loadNext();
    // A section starts: its page becomes the current one (at once when it was the next page
    // already), the next page is the upcoming section's, and the current page shows.
    QCoro::Task<void> initImagesOrder();
    // Shows the next page in the current one's place, when there is one.
    void swapImages();
    // Swaps kSwapDelay after the section starts (`after` from now, its count-in), if
    // `stillPlaying` then says so.
    void scheduleSwap(std::function<bool()> stillPlaying, std::chrono::milliseconds after = std::chrono::milliseconds(0));
    void cancelSwap();

private:
    struct Page {
        std::optional<QString> sectionKey;
        std::optional<QString> name;
        std::optional<QString> file;
    };
    // Fetches the page of `section` into `page`, unless `page` stands for another section by
    // the time it arrives.
    QCoro::Task<void> _load(Page& page, Section section);
    // _next still stands for the section that plays next.
    bool _nextIsUpcoming() const;

    PlaybackContext& _context;
    const Playlist& _playlist;
    Page _current;
    Page _next;
    bool _showsNext = false;
    Scheduler::Id _swapTimer = Scheduler::NoId;
    // Outlives nothing: a fetch that resumes after the holder is gone returns at once.
    Epoch _lifetime;
};

} // namespace quorvel

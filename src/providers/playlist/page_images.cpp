/*
 * Keeps two pages, one for the section that sounds and one fetched ahead, each tagged with its
 * section's key, and lets a timer show the second in the first's place. At a section start
 * loadCurrent has to run before loadNext, because it may take over the file that loadNext then
 * replaces. Fetches suspend, so the lifetime ticket and the page's key are checked again before a
 * result is written.
 */
#include "providers/playlist/page_images.h"

#include "providers/playlist/playlist_log.h"

namespace quorvel {

PageImages::PageImages(PlaybackContext& context, const Playlist& playlist)
    : _context(context)
    , _playlist(playlist)
{
}

PageImages::~PageImages()
{
    // The timer's callback holds `this`, so it must not fire after the object is gone.
    cancelSwap();
}

// Asked afresh on each read, so a page fetched before the order changed is hidden without being
// cleared. A looped section is its own upcoming one and counts as no next page.
bool PageImages::_nextIsUpcoming() const
{
    const Section* upcoming = _playlist.upcomingSection();
    return upcoming && upcoming != _playlist.currentSection() && _next.sectionKey == upcoming->key;
}

std::optional<QString> PageImages::nextSectionImage() const
{
    return _nextIsUpcoming() ? _next.file : std::nullopt;
}

std::optional<QString> PageImages::nextSectionName() const
{
    return _nextIsUpcoming() ? _next.name : std::nullopt;
}

// Takes the section by value because the playlist may be rebuilt while the fetch is suspended. The
// caller has checked that sectionImage is set.
QCoro::Task<void> PageImages::_load(Page& page, Section section)
{
    const QString scoreId = _playlist.currentScore() ? _playlist.currentScore()->id : section.scoreId;
    const Epoch::Ticket alive = _lifetime.ticket();
    const Result<QString> file = co_await _context.media.readImageFile(scoreId, section.sectionImage->asset.ref);
    // The ticket is tested first: `page` refers to a member and may be read only while the object
    // lives.
    if (!alive.isCurrent() || page.sectionKey != section.key)
        co_return;
    // The file stays empty after a failure, so the next loadCurrent or loadNext for this section
    // tries again.
    if (!file) {
        qCWarning(lcPlaylist).noquote() << "page of " << section.key << ": " << file.error();
        co_return;
    }
    page.file = *file;
    _context.notify();
}

QCoro::Task<void> PageImages::loadCurrent()
{
    const Section* section = _playlist.currentSection();
    if (!_playlist.currentScore() || !section)
        co_return;
    if (_current.sectionKey != section->key) {
        // The next page, when it is this section's, is shown at once; another section's page is
        // never shown for this one, so the page stays empty while this one's is fetched.
        if (_next.sectionKey == section->key && _next.file)
            _current = _next;
        else
            _current = Page { section->key, section->name, std::nullopt };
        _context.notify();
    }
    if (!section->sectionImage || _current.file)
        co_return;
    qCInfo(lcPlaylist).noquote() << "currentSectionImage: " << section->sectionImage->asset.ref;
    co_await _load(_current, *section);
}

QCoro::Task<void> PageImages::loadNext()
{
    const Section* upcoming = _playlist.upcomingSection();
    if (!upcoming || upcoming == _playlist.currentSection()) {
        // Emptying the key also makes a fetch still under way for the old next page drop its
        // result.
        _next = Page {};
        co_return;
    }
    if (_next.sectionKey != upcoming->key)
        _next = Page { upcoming->key, upcoming->name, std::nullopt };
    if (!upcoming->sectionImage || _next.file)
        co_return;
    co_await _load(_next, *upcoming);
}

QCoro::Task<void> PageImages::initImagesOrder()
{
    _showsNext = false;
    const Epoch::Ticket alive = _lifetime.ticket();
    co_await loadCurrent();
    if (!alive.isCurrent())
        co_return;
    co_await loadNext();
    if (!alive.isCurrent())
        co_return;
    // Also announces a next page that loadNext emptied or renamed without fetching.
    _context.notify();
}

void PageImages::swapImages()
{
    // Without a file the flag stays down, so a page that arrives later does not turn by itself.
    if (!nextSectionImage())
        return;
    _showsNext = true;
    _context.notify();
}

void PageImages::scheduleSwap(std::function<bool()> stillPlaying, std::chrono::milliseconds after)
{
    // At most one swap is pending. With a count-in of 2000 ms the new one fires after 5000 + 2000
    // = 7000 ms.
    cancelSwap();
    _swapTimer = _context.scheduler.startTimer(kSwapDelay + after, [this, stillPlaying = std::move(stillPlaying)] {
        _swapTimer = Scheduler::NoId;
        if (stillPlaying())
            swapImages();
    });
}

void PageImages::cancelSwap()
{
    _context.scheduler.cancelTimer(_swapTimer);
    _swapTimer = Scheduler::NoId;
}

} // namespace quorvel

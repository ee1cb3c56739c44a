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
    cancelSwap();
}

QCoro::Task<void> PageImages::loadCurrent()
{
    const Section* section = _playlist.currentSection();
    if (!_playlist.currentScore() || !section || !section->sectionImage)
        co_return;
    const QString ref = section->sectionImage->asset.ref;
    const QString key = section->key;
    qCInfo(lcPlaylist).noquote() << "currentSectionImage: " << ref;
    const Epoch::Ticket alive = _lifetime.ticket();
    const Result<QString> file = co_await _context.media.readImageFile(_playlist.currentScore()->id, ref);
    if (!alive.isCurrent())
        co_return;
    if (!file) {
        qCWarning(lcPlaylist).noquote() << "currentSectionImage: " << file.error();
        co_return;
    }
    _currentSectionImage = *file;
    _currentImageSection = key;
    _context.notify();
}

QCoro::Task<void> PageImages::loadNext()
{
    const Section* next = _playlist.nextSection();
    if (!next || !next->sectionImage)
        co_return;
    const QString scoreId = _playlist.currentScore() ? _playlist.currentScore()->id : next->scoreId;
    const QString key = next->key;
    const Epoch::Ticket alive = _lifetime.ticket();
    const Result<QString> file = co_await _context.media.readImageFile(scoreId, next->sectionImage->asset.ref);
    if (!alive.isCurrent())
        co_return;
    if (!file) {
        qCWarning(lcPlaylist).noquote() << "nextSectionImage: " << file.error();
        co_return;
    }
    _nextSectionImage = *file;
    _nextImageSection = key;
    _context.notify();
}

QCoro::Task<void> PageImages::initImagesOrder()
{
    if (!_playlist.currentSection() || !_playlist.nextSection())
        co_return;
    const Epoch::Ticket alive = _lifetime.ticket();
    co_await loadCurrent();
    if (!alive.isCurrent())
        co_return;
    co_await loadNext();
    if (!alive.isCurrent())
        co_return;
    _context.notify();
}

void PageImages::swapImages()
{
    if (!_playlist.currentSection() || !_playlist.nextSection())
        return;
    if (_nextSectionImage) {
        _currentSectionImage = _nextSectionImage;
        _currentImageSection = _nextImageSection;
        _nextSectionImage.reset();
        _nextImageSection.reset();
    }
    _context.notify();
}

void PageImages::scheduleSwap(std::function<bool()> stillPlaying)
{
    _swapTimer = _context.scheduler.startTimer(kSwapDelay, [this, stillPlaying = std::move(stillPlaying)] {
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

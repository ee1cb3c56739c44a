// The score-page images of the current and the next section.
#include "providers/playlist_provider.h"

#include "providers/playlist_provider_log.h"

namespace quorvel {

// Stores what the media reader returns for the section's image. Without a score, section or image,
// or when the read fails, the previous value stays in place.
QCoro::Task<void> PlaylistProvider::setCurrentSectionImage()
{
    const Section* section = currentSection();
    if (!_state.currentScore || !section || !section->sectionImage)
        co_return;
    const QString ref = section->sectionImage->asset.ref;
    qCInfo(lcPlaylist).noquote() << "currentSectionImage: " << ref;
    const Result<QString> file = co_await _media.readImageFile(_state.currentScore->id, ref);
    if (!file) {
        qCWarning(lcPlaylist).noquote() << "currentSectionImage: " << file.error();
        co_return;
    }
    _state.currentSectionImage = *file;
    _notify();
}

QCoro::Task<void> PlaylistProvider::setNextSectionImage()
{
    const Section* next = nextSection();
    if (!next || !next->sectionImage)
        co_return;
    // The section's own score id stands in when no score is set, so the next image can still be
    // read.
    const QString scoreId = _state.currentScore ? _state.currentScore->id : next->scoreId;
    const Result<QString> file = co_await _media.readImageFile(scoreId, next->sectionImage->asset.ref);
    if (!file) {
        qCWarning(lcPlaylist).noquote() << "nextSectionImage: " << file.error();
        co_return;
    }
    _state.nextSectionImage = *file;
    _notify();
}

QCoro::Task<void> PlaylistProvider::initImagesOrder()
{
    // On the last section there is no next one, so neither image is loaded here.
    if (!currentSection() || !nextSection())
        co_return;
    co_await setCurrentSectionImage();
    co_await setNextSectionImage();
    _notify();
}

void PlaylistProvider::swapImages()
{
    if (!currentSection() || !nextSection())
        return;
    // The next image moves up and its slot is emptied until setNextSectionImage() fills it again.
    // If it has not been loaded yet, the current image stays.
    if (_state.nextSectionImage) {
        _state.currentSectionImage = _state.nextSectionImage;
        _state.nextSectionImage.reset();
    }
    _notify();
}

} // namespace quorvel

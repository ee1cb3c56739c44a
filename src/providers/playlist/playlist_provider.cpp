// The holder's wiring, the choice of movements and the current section.
#include "providers/playlist/playlist_provider.h"

#include "providers/playlist/playlist_log.h"

#include "platform/detached_task.h"

namespace quorvel {

Q_LOGGING_CATEGORY(lcPlaylist, "PlaylistProvider")

void PlaylistProvider::_notifySoon()
{
    if (_notificationPending)
        return;
    _notificationPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _notificationPending = false;
            _notify();
        },
        Qt::QueuedConnection);
}

PlaylistProvider::PlaylistProvider(Scheduler& scheduler, PlaybackBackend& backend, PlaylistMedia& media,
                                   PreferenceStore& preferences, QObject* parent)
    : QObject(parent)
    , _context { scheduler, backend, media, preferences, [this] { _notify(); }, [this] { _notifySoon(); }, {} }
    , _release(_context)
    , _status(_context)
    , _tempo(_context, _playlist)
    , _sources(_context, _status, _playlist, _release)
    , _transport(_context, _playlist, _tempo, _sources)
    , _metronome(_context, _playlist, _tempo)
    , _mixer(_context, _status, _playlist, _transport, _release)
    , _settings(_context, _status, _playlist, _transport, _mixer)
    , _images(_context, _playlist)
    , _handOver(_context)
    , _ladder(_playlist)
    , _countIn(_context)
    , _progress(_playlist, _transport)
{
    _status.onError = [this](const QString& text) { emit errorRaised(text); };
    _metronome.onTrackRefused = [this](const QString& text) { _status.setError(text); };
    // A new recording changes the length of the section, and with it the marker and the guard.
    _sources.onRecordingReplaced = [this] {
        _transport.refreshDuration();
        _transport.refreshMarker();
    };
    _transport.onFrame = [this] {
        _onFrame();
        _metronome.follow(_transport.currentPosition(), _transport.currentHandle());
    };
    _transport.onAutoContinue = [this] {
        _metronome.stop();
        startDetached(playNextSection(), QStringLiteral("continuing at the marker"));
    };
    // The restart goes through a full play, as at any start, so that the volume, the stems and
    // the metronome start again with the section.
    _transport.onLoopEnd = [this] { startDetached(_restartLoop(), QStringLiteral("restarting a looped section")); };
    _countIn.onClick = [this](int beat, bool bell, qint64 frame) {
        emit countInClicked(_playlist.current().sectionKey.value_or(QString()), beat + 1, bell, frame);
    };
    _transport.onPlaylistEnd = [this] { startDetached(stop(), QStringLiteral("stopping at the end of the playlist")); };
    _settings.onPlayOrderChanged = [this] { startDetached(_images.loadNext(), QStringLiteral("loading the page that plays next")); };
    _status.reset();
}

PlaylistProvider::~PlaylistProvider() = default;

void PlaylistProvider::addMovement(const Score& score, const Movement& movement)
{
    _playlist.addMovement(score, movement);
    _notify();
}

void PlaylistProvider::removeMovement(const Movement& movement)
{
    _playlist.removeMovement(movement);
    _notify();
}

void PlaylistProvider::closePrompt()
{
    _playlist.closePrompt();
    _notify();
}

void PlaylistProvider::clearSession()
{
    _mixer.disable();
    _playlist.clear();
    _sources.resetPoolsCreated();
    _mixer.resetTotal();
    _notify();
}

void PlaylistProvider::buildPlaylist(const Score& score)
{
    _playlist.build(score);
    _notify();
}

void PlaylistProvider::setCurrentSectionByKey(const QString& sectionKey)
{
    if (!_playlist.selectSection(sectionKey))
        return;
    _setCurrentPlaylistTempo();
    qCInfo(lcPlaylist).noquote() << "currentMovementKey: " << _playlist.current().movementKey.value_or(QString());
    startDetached(_images.loadCurrent(), QStringLiteral("loading the page of ") + sectionKey);
    // The duration's refresh notifies only once recordings are loaded; the new current section
    // is news before that, and its page may never come.
    _notify();
}

void PlaylistProvider::setMovementIndexByKey(const QString& movementKey)
{
    if (!_playlist.selectMovement(movementKey))
        return;
    _setCurrentPlaylistTempo();
    startDetached(_images.loadCurrent(), QStringLiteral("loading the first page of ") + movementKey);
    _notify();
}

void PlaylistProvider::_selectIndex(int index)
{
    if (_playlist.selectIndex(index))
        _setCurrentPlaylistTempo();
}

void PlaylistProvider::_setCurrentSectionIndex(int index)
{
    _playlist.setIndex(index);
    _tempo.resetToCurrentSection();
    startDetached(_images.loadCurrent(), QStringLiteral("loading the page of the chosen section"));
    _transport.resetPosition();
    _transport.refreshMarker();
    _transport.setDurationOfSection(index);
    _notify();
}

void PlaylistProvider::_setCurrentPlaylistTempo()
{
    // A newly chosen section plays at its own chosen tempo: nothing waits for its next start.
    _deferredTempo.reset();
    _requestedTempo.reset();
    _tempo.resetToCurrentSection();
    // With layers on, the stems decide what is heard, so their tempo is the one in force.
    if (_mixer.layersEnabled()) {
        if (const LayerPlayerPool* layerPool = _mixer.currentLayerPlayerPool())
            _tempo.setCurrentTempo(layerPool->tempo);
        else if (const Section* section = _playlist.currentSection())
            _tempo.setCurrentTempo(section->defaultTempo);
    }
    _transport.refreshDuration();
}

void PlaylistProvider::_tellPerformer(const QString& text)
{
    _status.setMessage(text);
    emit performerNotice(text);
}

} // namespace quorvel

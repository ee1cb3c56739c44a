/*
 * Answers lookups on the playback state and runs the delayed clearing of message and error texts.
 * The derived values are worked out from _state on each call, mostly starting from
 * currentSection(), so nothing here has to be refreshed when the state changes. Lookups hand out
 * pointers into the lists of _state, which stay valid only until those lists change. The message
 * and error setters store their text and notify, while the dismiss methods start a scheduler timer
 * that calls the setter again with an empty text.
 */
#include "providers/playlist_provider.h"

#include "providers/playlist_provider_log.h"
#include "providers/playlist_provider_marker.h"

#include "platform/preference_store.h"

namespace quorvel {

Q_LOGGING_CATEGORY(lcPlaylist, "PlaylistProvider")

namespace {
// Green when the section will continue by itself, red when it will not.
const QColor kGreen = QColor::fromRgba(0xFF2E7D32);
const QColor kRed = QColor::fromRgba(0xFFC62828);
constexpr double kInactiveOpacity = 0.3;
}

PlaylistProvider::PlaylistProvider(Scheduler& scheduler, PlaybackBackend& backend, PlaylistMedia& media,
                                   PreferenceStore& preferences, QObject* parent)
    : QObject(parent)
    , _scheduler(scheduler)
    , _backend(backend)
    , _media(media)
    , _preferences(preferences)
{
    reset();
}

PlaylistProvider::~PlaylistProvider()
{
    // The message and error callbacks capture this, so a timer that outlived the object would call
    // into a destroyed provider.
    _stopTicker();
    for (Scheduler::Id* timer : { &_autoContinueTimer, &_loopTimer, &_imageSwapTimer, &_messageTimer, &_errorTimer })
        _cancelTimer(*timer);
}

// Matches the sectionIndex stored in the section, not its place in the list. Gives null when no
// section carries the current index, so callers test the result.
const Section* PlaylistProvider::currentSection() const
{
    for (const Section& section : _state.playlist) {
        if (section.sectionIndex == _state.currentSectionIndex)
            return &section;
    }
    return nullptr;
}

Section* PlaylistProvider::_currentSectionMutable()
{
    // Casting const away is sound here because this method is not const, so the playlist it
    // reaches is modifiable.
    return const_cast<Section*>(currentSection());
}

const Section* PlaylistProvider::nextSection() const
{
    // Here the index is used as a list position. With three sections, index 1 gives the section at
    // position 2, index 2 gives null, and index -1 gives the first section.
    const int next = _state.currentSectionIndex + 1;
    if (_state.currentSectionIndex < _state.playlist.size() - 1 && next >= 0)
        return &_state.playlist[next];
    return nullptr;
}

QList<Section> PlaylistProvider::currentMovementSections() const
{
    QList<Section> sections;
    if (!_state.currentScore || !_state.currentMovementKey)
        return sections;
    for (const Section& section : _state.playlist) {
        // Both keys must match, so a movement key that also occurs in another score does not bring
        // in that score's sections.
        if (section.movementKey == *_state.currentMovementKey && section.scoreId == _state.currentScore->id)
            sections.append(section);
    }
    return sections;
}

const Section* PlaylistProvider::playlistSection(const QString& sectionKey) const
{
    const int position = _playlistPosition(sectionKey);
    return position < 0 ? nullptr : &_state.playlist[position];
}

int PlaylistProvider::_playlistPosition(const QString& sectionKey) const
{
    for (qsizetype i = 0; i < _state.playlist.size(); ++i) {
        if (_state.playlist[i].key == sectionKey)
            return int(i);
    }
    return -1;
}

std::optional<int> PlaylistProvider::_renderTailSeconds() const
{
    if (!_state.currentSessionMovement)
        return std::nullopt;
    return _state.currentSessionMovement->renderTail;
}

bool PlaylistProvider::isLoopingActive() const
{
    const Section* section = currentSection();
    return section && section->looped && !_state.performanceMode;
}

bool PlaylistProvider::isSkippingActive() const
{
    const Section* section = currentSection();
    return section && section->muted && !_state.performanceMode;
}

bool PlaylistProvider::isSectionLooped() const
{
    const Section* section = currentSection();
    return section && section->looped;
}

qint64 PlaylistProvider::continueGuardTimer() const
{
    // Not clamped: a recording shorter than the offset gives a negative value.
    return _state.duration.count() - marker::kContinueGuardOffsetMs;
}

std::optional<int> PlaylistProvider::currentTempo() const
{
    if (_state.currentTempo)
        return _state.currentTempo;
    const Section* section = currentSection();
    if (!section)
        return std::nullopt;
    // Reached only without a tempo in the state. With a user tempo of 90 and a default of 100 the
    // result is 90.
    return section->userTempo ? section->userTempo : std::optional<int>(section->defaultTempo);
}

bool PlaylistProvider::isDefaultTempo() const
{
    const Section* section = currentSection();
    return section && currentTempo() == section->defaultTempo;
}

const PlayerPool* PlaylistProvider::currentPlayerPool() const
{
    return _state.currentSectionKey ? pool(*_state.currentSectionKey) : nullptr;
}

quint64 PlaylistProvider::currentAudioSource() const
{
    const PlayerPool* current = currentPlayerPool();
    return current ? current->audioSource : 0;
}

const PlayerPool* PlaylistProvider::pool(const QString& sectionKey) const
{
    for (const PlayerPool& candidate : _state.playerPools) {
        if (candidate.sectionKey == sectionKey)
            return &candidate;
    }
    return nullptr;
}

QColor PlaylistProvider::setColor() const
{
    const Section* section = currentSection();
    const bool continues = section && section->autoContinueMarker && section->autoContinue != false;
    return continues ? kGreen : kRed;
}

QColor PlaylistProvider::setInactiveColor() const
{
    QColor colour = setColor();
    colour.setAlphaF(kInactiveOpacity);
    return colour;
}

void PlaylistProvider::reset()
{
    _state.message.clear();
    _state.error.clear();
}

void PlaylistProvider::setMessage(const QString& text)
{
    _state.message = text;
    _notify();
}

void PlaylistProvider::dismissMessage()
{
    _cancelTimer(_messageTimer);
    // Cancelling first restarts the delay: calls at 0 s and 1.5 s clear the text once, at 3.5 s.
    _messageTimer = _scheduler.startTimer(kMessageClearDelay, [this] {
        _messageTimer = Scheduler::NoId;
        setMessage(QString());
    });
}

void PlaylistProvider::setError(const QString& text)
{
    _state.error = text;
    _notify();
    // Clearing the error passes through here too and must not be reported as a new one.
    if (!text.isEmpty())
        emit errorRaised(text);
}

void PlaylistProvider::dismissError()
{
    _cancelTimer(_errorTimer);
    _errorTimer = _scheduler.startTimer(kErrorClearDelay, [this] {
        _errorTimer = Scheduler::NoId;
        setError(QString());
    });
}

void PlaylistProvider::_cancelTimer(Scheduler::Id& id)
{
    _scheduler.cancelTimer(id);
    // Forgetting the id keeps a later cancel from hitting a timer that is already gone.
    id = Scheduler::NoId;
}

} // namespace quorvel

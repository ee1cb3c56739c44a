// The practice aids that build on the recordings of every tempo: the tempo ladder of a looped
// section, which takes the next recorded tempo at the loop point after its passes, and the
// count-in's settings.
#include "providers/playlist/playlist_provider.h"

#include "providers/playlist/playlist_log.h"

#include "platform/detached_task.h"

namespace quorvel {

// With no current section the status is a default one; until a tempo is in force, the section's
// default tempo stands in for it.
LadderClimb::Status PlaylistProvider::ladderStatus() const
{
    const Section* section = _playlist.currentSection();
    if (!section)
        return {};
    return _ladder.status(section->key, _tempo.currentTempo().value_or(section->defaultTempo));
}

// Passing no ladder removes the one the section has. A ladder that does not fit the section's
// tempo range is ignored, and the old one stays.
void PlaylistProvider::setLadder(const QString& sectionKey, std::optional<TempoLadder> ladder)
{
    Section* section = _playlist.section(sectionKey);
    if (!section || (ladder && !ladder->fits(section->tempoRange)))
        return;
    const std::optional<TempoLadder> before = section->ladder;
    section->ladder = ladder;
    _ladder.restart(sectionKey);
    const bool isCurrent = _playlist.current().sectionKey == sectionKey;
    // The tempo state covers the current section only, so any other section is judged by its own
    // chosen tempo.
    const int inForce = isCurrent ? _tempo.currentTempo().value_or(section->defaultTempo)
                                  : section->userTempo.value_or(section->defaultTempo);
    // The tempo moves to the start for a new ladder, a changed start, or when the tempo in force
    // is not one of the rungs. Editing a ladder that still starts at 80 while 100 is in force
    // keeps 100 if it is still a rung, and otherwise goes to 80.
    const bool toStart = ladder
        && (!before || before->startTempo != ladder->startTempo || !LadderClimb::rungs(*section, *ladder).contains(inForce));
    // A ladder climbs at the loop point; the loop switch saves the section's settings too.
    if (ladder && !section->looped && isCurrent)
        startDetached(_settings.toggleSectionLooped(), QStringLiteral("looping the section of a ladder"));
    else
        _saveTempoChoice(sectionKey);
    if (toStart && inForce != ladder->startTempo)
        startDetached(setUserTempo(ladder->startTempo, sectionKey), QStringLiteral("going to the ladder's start"));
    _notify();
}

void PlaylistProvider::toggleLadderPaused()
{
    Section* section = _playlist.currentSection();
    if (!section || !section->ladder)
        return;
    section->ladder->paused = !section->ladder->paused;
    _saveTempoChoice(section->key);
    _notify();
}

void PlaylistProvider::resetLadder()
{
    const Section* section = _playlist.currentSection();
    if (!section || !section->ladder)
        return;
    _ladder.restart(section->key);
    const int start = section->ladder->startTempo;
    // A change still loading counts as the tempo here, so a start that is already on its way is
    // not requested again.
    if (_requestedTempo.value_or(_tempo.currentTempo().value_or(0)) != start)
        startDetached(setUserTempo(start, section->key), QStringLiteral("going to the ladder's start"));
    _notify();
}

void PlaylistProvider::ladderStepBack()
{
    const Section* section = _playlist.currentSection();
    if (!section || !section->ladder)
        return;
    const QList<int> rungs = LadderClimb::rungs(*section, *section->ladder);
    // Stepping goes from the requested tempo if there is one: with rungs 80, 90 and 100, a step
    // back while 90 is still loading leads to 80.
    const int from = _requestedTempo.value_or(_tempo.currentTempo().value_or(section->defaultTempo));
    const std::optional<int> back = LadderClimb::previousRung(rungs, from);
    if (!back) {
        _tellPerformer(QStringLiteral("The ladder is at its start, %1 bpm").arg(from));
        _status.dismissMessage();
        return;
    }
    const QString key = section->key;
    startDetached(setUserTempo(*back, key), QStringLiteral("one rung back on the ladder"));
    // The rung is numbered from 1, and the frame is that of the request; tempoChanged reports when
    // the tempo takes effect.
    emit ladderStepped(key, from, *back, int(rungs.indexOf(*back)) + 1, _context.backend.currentFrame());
}

QCoro::Task<void> PlaylistProvider::_restartLoop()
{
    const Section* section = _playlist.currentSection();
    if (!section)
        co_return;
    const QString key = section->key;
    const int tempo = _tempo.currentTempo().value_or(section->defaultTempo);
    // Taken out before anything is awaited, so each restart either uses the prepared rung or
    // disposes of it below.
    std::optional<LiveChange> prepared = std::exchange(_preparedRung, std::nullopt);
    std::optional<int> stepped;
    if (const std::optional<int> next = _ladder.passCompleted(key, tempo)) {
        // The next rung was loaded during this pass; one that is not there yet takes over at the
        // next loop point instead, so that the restart never waits.
        if (prepared && prepared->sectionKey == key && prepared->toTempo == *next) {
            // The tempo may have changed since the load began, so the change is made to start from
            // the one in force now.
            prepared->fromTempo = tempo;
            // This has to come before _play, so that the start it makes already uses the new
            // recording.
            _changeAtNextStart(std::move(*prepared), QString());
            prepared.reset();
            stepped = *next;
        }
    }
    // Reached with a rung for another section or tempo, or when no step is due; a rung just taken
    // over was reset above, so its sources survive.
    if (prepared)
        _disposeChange(*prepared);
    co_await _play();
    if (!stepped)
        co_return;
    // The section is looked up again because the playlist or its ladder may have changed during
    // the await.
    if (const Section* climbed = _playlist.section(key); climbed && climbed->ladder) {
        const QList<int> rungs = LadderClimb::rungs(*climbed, *climbed->ladder);
        qCInfo(lcPlaylist).noquote() << "ladder step" << tempo << "->" << *stepped << "on frame" << _lastStartFrame;
        emit ladderStepped(key, tempo, *stepped, int(rungs.indexOf(*stepped)) + 1, _lastStartFrame);
    }
}

void PlaylistProvider::_prepareNextRung()
{
    const Section* section = _playlist.currentSection();
    if (!section)
        return;
    const int tempo = _tempo.currentTempo().value_or(section->defaultTempo);
    const std::optional<int> next = _ladder.stepAfterThisPass(section->key, tempo);
    if (!next || (_preparedRung && _preparedRung->sectionKey == section->key && _preparedRung->toTempo == *next))
        return;
    // While the stems are heard, a rung without stems would leave the section silent: the
    // ladder holds where it is.
    if (_mixer.layersEnabled() && !(section->tempoRangeLayers && section->tempoRangeLayers->contains(*next))) {
        _tellPerformer(QStringLiteral("The ladder holds at %1 bpm: %2 bpm has no layers").arg(tempo).arg(*next));
        _status.dismissMessage();
        return;
    }
    startDetached(_loadRung(section->key, tempo, *next), QStringLiteral("loading the ladder's next rung"));
}

QCoro::Task<void> PlaylistProvider::_loadRung(QString sectionKey, int fromTempo, int toTempo)
{
    const Epoch::Ticket ticket = _context.session.ticket();
    Result<LiveChange> loaded = co_await _loadChange(sectionKey, fromTempo, toTempo);
    // A new session has cleared _preparedRung, and a late result must not fill it again.
    if (!ticket.isCurrent())
        co_return;
    if (!loaded) {
        // A failed load is only logged: the loop goes on at its present tempo.
        qCWarning(lcPlaylist).noquote() << "the ladder's next rung did not load:" << loaded.error();
        co_return;
    }
    // The latest load wins, and the rung it replaces gives its recording and stems back to the
    // engine.
    if (_preparedRung)
        _disposeChange(*_preparedRung);
    _preparedRung = std::move(*loaded);
}

} // namespace quorvel

// Choosing movements, building the playlist and keeping the current movement and section.
#include "providers/playlist_provider.h"

#include "providers/playlist_provider_log.h"

#include <algorithm>

namespace quorvel {

namespace {
// The sort is stable, so movements with equal indexes keep the order in which they were added.
void sortByIndex(QList<SessionMovement>& movements)
{
    std::stable_sort(movements.begin(), movements.end(),
                     [](const SessionMovement& a, const SessionMovement& b) { return a.index < b.index; });
}
}

// Empties the selection and its counters but leaves the engine, the player pools and the session
// generation alone; releasing those is the work of resetPlayers.
void PlaylistProvider::clearSession()
{
    _state.layersEnabled = false;
    _state.playlist.clear();
    _state.sessionMovements.clear();
    _state.playerPoolsCreated = 0;
    _state.totalLayerFiles = 0;
    _state.currentScore.reset();
    _state.promptVisible = false;
    _notify();
}

bool PlaylistProvider::containsMovement(const QString& movementKey) const
{
    return std::any_of(_state.sessionMovements.begin(), _state.sessionMovements.end(),
                       [&](const SessionMovement& m) { return m.movementKey == movementKey; });
}

// True when at least one chosen movement comes from a score other than the given one. An empty
// selection gives false, so the first movement is accepted whatever its score.
bool PlaylistProvider::checkScoreAndPlaylistId(const QString& scoreId) const
{
    return std::any_of(_state.sessionMovements.begin(), _state.sessionMovements.end(),
                       [&](const SessionMovement& m) { return m.scoreId != scoreId; });
}

void PlaylistProvider::addMovement(const Score& score, const Movement& movement)
{
    // Kept in both branches. When the scores differ, nothing is added and the prompt is shown,
    // with this field holding the movement it is about.
    _state.pendingMovement = movement;
    if (checkScoreAndPlaylistId(score.id)) {
        _state.promptVisible = true;
    } else {
        _state.sessionMovements.append(SessionMovement::fromMovement(movement, score.id));
        sortByIndex(_state.sessionMovements);
        _state.currentScore = score;
    }
    _notify();
}

void PlaylistProvider::removeMovement(const Movement& movement)
{
    // Sections are removed by key, so this also works when the playlist has not been built yet:
    // removeIf then simply matches nothing.
    for (const Section& section : movement.setupSections)
        _state.playlist.removeIf([&](const Section& entry) { return entry.key == section.key; });
    _state.sessionMovements.removeIf([&](const SessionMovement& m) { return m.movementKey == movement.key; });
    sortByIndex(_state.sessionMovements);
    if (_state.sessionMovements.isEmpty())
        _state.currentScore.reset();
    _notify();
}

void PlaylistProvider::closePrompt()
{
    _state.promptVisible = false;
    _notify();
}

// The order comes from sessionMovements, which is kept sorted by index, and each movement brings
// its sections in their own order.
void PlaylistProvider::buildPlaylist(const Score& score)
{
    // Built aside and put in place in one step, so the playlist is never seen half-built. A
    // listed movement that this score does not hold (one of another score) is left out.
    QList<Section> playlist;
    for (const SessionMovement& sessionMovement : _state.sessionMovements) {
        const auto found = std::find_if(score.setupMovements.begin(), score.setupMovements.end(),
                                        [&](const Movement& m) { return m.key == sessionMovement.movementKey; });
        if (found == score.setupMovements.end()) {
            qCWarning(lcPlaylist) << "buildPlaylist: movement" << sessionMovement.movementKey
                                  << "is not in score" << score.id << "and is left out";
            continue;
        }
        playlist.append(found->setupSections);
    }
    // The index has to run through the whole playlist, because player pools and audio files are
    // matched by it. Movements of two and three sections are numbered 0 to 4, replacing whatever
    // index the sections carried in the score.
    for (qsizetype i = 0; i < playlist.size(); ++i) {
        playlist[i].sectionIndex = int(i);
        qCInfo(lcPlaylist).noquote() << "sectionIndex: " << i;
    }
    _state.playlist = std::move(playlist);
    _state.currentScore = score;
    _notify();
}

// A key that is not in the playlist changes nothing, so the previous section stays current.
void PlaylistProvider::setCurrentSectionByKey(const QString& sectionKey)
{
    const int position = _playlistPosition(sectionKey);
    if (position < 0)
        return;
    _state.currentSectionIndex = position;
    setCurrentSectionAndMovementKey();
    qCInfo(lcPlaylist).noquote() << "currentMovementKey: " << _state.currentMovementKey.value_or(QString());
    setCurrentSectionImage();
}

// Derives the section key, movement key, session movement and tempo from currentSectionIndex, so
// the index must be set before the call. An index outside the playlist leaves the old values in
// place.
void PlaylistProvider::setCurrentSectionAndMovementKey()
{
    const int index = _state.currentSectionIndex;
    if (index < 0 || index >= _state.playlist.size())
        return;
    const Section& section = _state.playlist[index];
    _state.currentSectionKey = section.key;
    _state.currentMovementKey = section.movementKey;
    // The performance screen names the movement of the section that plays.
    for (const SessionMovement& movement : _state.sessionMovements) {
        if (movement.movementKey == section.movementKey)
            _state.currentSessionMovement = movement;
    }
    setCurrentPlaylistTempo();
}

// Jumps to the first section of the movement: if the playlist's sections belong to movements A, A
// and B, asking for B sets index 2. A movement with no section in the playlist changes nothing.
void PlaylistProvider::setMovementIndexByKey(const QString& movementKey)
{
    const auto found = std::find_if(_state.playlist.begin(), _state.playlist.end(),
                                    [&](const Section& s) { return s.movementKey == movementKey; });
    if (found == _state.playlist.end())
        return;
    _state.currentMovementKey = movementKey;
    _state.currentSectionIndex = int(found - _state.playlist.begin());
    _state.currentSectionKey = found->key;
    for (const SessionMovement& movement : _state.sessionMovements) {
        if (movement.movementKey == movementKey)
            _state.currentSessionMovement = movement;
    }
    setCurrentPlaylistTempo();
    setCurrentSectionImage();
    _notify();
}

void PlaylistProvider::setCurrentSectionIndex(int index)
{
    // Stored without a range check, and before the calls below because the current section is
    // looked up through it.
    _state.currentSectionIndex = index;
    setDefaultTempos();
    setCurrentSectionImage();
    _state.currentPosition = std::chrono::milliseconds(0);
    _notify();
    setAdjustedMarkerPosition();
    // Pools are searched by sectionIndex because a recording that failed to load has no pool. If
    // section 1 of three failed, section 2 sits at position 1 in this list. Without a matching
    // pool the old duration stays.
    for (const PlayerPool& candidate : _state.playerPools) {
        if (candidate.sectionIndex == index)
            _state.duration = std::chrono::duration_cast<std::chrono::milliseconds>(_backend.length(candidate.audioSource));
    }
    _notify();
}

} // namespace quorvel

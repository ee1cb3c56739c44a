/*
 * Holds the session as a list of movements sorted by index and one flat list of their sections,
 * with a selection kept as an index, a section key and a movement key. Building numbers the
 * sections by their place in the flat list, and _positions maps keys to places, so code that
 * changes _sections must also renew or clear that map. The select functions move the selection,
 * and the queries work out from it what plays now and next.
 */
#include "providers/playlist/playlist.h"

#include <QSet>

#include "providers/playlist/playlist_log.h"

#include <algorithm>

namespace quorvel {

namespace {
void sortByIndex(QList<SessionMovement>& movements)
{
    // Stable, so movements with the same index keep the order in which they were added.
    std::stable_sort(movements.begin(), movements.end(),
                     [](const SessionMovement& a, const SessionMovement& b) { return a.index < b.index; });
}

// Numbers run through the whole session, not per movement: movements of 3 and 2 sections get 0 to
// 2 and 3 to 4.
void numberSections(QList<Section>& sections)
{
    for (qsizetype i = 0; i < sections.size(); ++i) {
        sections[i].sectionIndex = int(i);
        qCInfo(lcPlaylist).noquote() << "sectionIndex: " << i;
    }
}
}

// Matches the number a section carries, and gives null when none carries the selected one. The
// pointer goes into _sections and must not be kept across a rebuild.
const Section* Playlist::currentSection() const
{
    for (const Section& section : _sections) {
        if (section.sectionIndex == _current.sectionIndex)
            return &section;
    }
    return nullptr;
}

Section* Playlist::currentSection()
{
    // std::as_const picks the const overload; without it this function would call itself without
    // end.
    return const_cast<Section*>(std::as_const(*this).currentSection());
}

// The neighbour in list order, whether skipped or not and regardless of looping, unlike
// upcomingSection. An index of -1 gives the first section of a list that is not empty.
const Section* Playlist::nextSection() const
{
    const int next = _current.sectionIndex + 1;
    if (_current.sectionIndex < _sections.size() - 1 && next >= 0)
        return &_sections[next];
    return nullptr;
}

QList<Section> Playlist::currentMovementSections() const
{
    QList<Section> sections;
    if (!_currentScore || !_current.movementKey)
        return sections;
    for (const Section& section : _sections) {
        if (section.movementKey == *_current.movementKey && section.scoreId == _currentScore->id)
            sections.append(section);
    }
    return sections;
}

const Section* Playlist::section(const QString& sectionKey) const
{
    const int at = position(sectionKey);
    return at < 0 ? nullptr : &_sections[at];
}

Section* Playlist::section(const QString& sectionKey)
{
    const int at = position(sectionKey);
    return at < 0 ? nullptr : &_sections[at];
}

int Playlist::position(const QString& sectionKey) const
{
    return _positions.value(sectionKey, -1);
}

void Playlist::_indexSections()
{
    _positions.clear();
    _positions.reserve(_sections.size());
    for (qsizetype i = 0; i < _sections.size(); ++i) {
        // The first place wins for a repeated key: one found at 2 and 7 stays at 2, where a plain
        // insert would leave 7.
        if (!_positions.contains(_sections[i].key))
            _positions.insert(_sections[i].key, int(i));
    }
}

std::optional<int> Playlist::renderTailSeconds() const
{
    if (!_current.sessionMovement)
        return std::nullopt;
    return _current.sessionMovement->renderTail;
}

// Performance mode ignores both loops and skips. With section 1 current, not looped, and 2 and 3
// skipped, this gives 4, but 2 in performance mode.
const Section* Playlist::upcomingSection() const
{
    if (isLoopingActive())
        return currentSection();
    // Widened before adding 1, so the largest int cannot overflow. An index below -1 ends the loop
    // at once and gives null.
    for (qsizetype next = qsizetype(_current.sectionIndex) + 1; next >= 0 && next < _sections.size(); ++next) {
        if (_performanceMode || !_sections[next].skipped)
            return &_sections[next];
    }
    return nullptr;
}

bool Playlist::isLoopingActive() const
{
    const Section* current = currentSection();
    return current && current->looped && !_performanceMode;
}

bool Playlist::isSkippingActive() const
{
    const Section* current = currentSection();
    return current && current->skipped && !_performanceMode;
}

bool Playlist::isSectionLooped() const
{
    const Section* current = currentSection();
    return current && current->looped;
}

SectionState Playlist::currentSectionState() const
{
    const Section* current = currentSection();
    // A marker alone is not enough: autoContinue equal to false makes the section stop, and any
    // other value lets the marker count.
    const bool continues = current && current->autoContinueMarker && current->autoContinue != false;
    return continues ? SectionState::continuesByItself : SectionState::stops;
}

bool Playlist::containsMovement(const QString& movementKey) const
{
    return std::any_of(_sessionMovements.begin(), _sessionMovements.end(),
                       [&](const SessionMovement& m) { return m.movementKey == movementKey; });
}

// True means a conflict: some listed movement belongs to another score. An empty list gives false,
// so the first movement may come from any score.
bool Playlist::checkScoreAndPlaylistId(const QString& scoreId) const
{
    return std::any_of(_sessionMovements.begin(), _sessionMovements.end(),
                       [&](const SessionMovement& m) { return m.scoreId != scoreId; });
}

// Changes only the list of movements; their sections come in through build or loadSession. On a
// conflict the list and the current score stay as they were, and the movement is kept as pending
// while the prompt shows.
void Playlist::addMovement(const Score& score, const Movement& movement)
{
    _pendingMovement = movement;
    if (checkScoreAndPlaylistId(score.id)) {
        _promptVisible = true;
        return;
    }
    _sessionMovements.append(SessionMovement::fromMovement(movement, score.id));
    sortByIndex(_sessionMovements);
    _currentScore = score;
}

void Playlist::removeMovement(const Movement& movement)
{
    // Sections are removed by the keys in the movement passed in, so it has to carry its
    // setupSections.
    QSet<QString> removedKeys;
    for (const Section& removed : movement.setupSections)
        removedKeys.insert(removed.key);
    _sections.removeIf([&](const Section& entry) { return removedKeys.contains(entry.key); });
    // Sections behind the removed ones have moved forward, so their stored places no longer hold.
    _indexSections();
    _sessionMovements.removeIf([&](const SessionMovement& m) { return m.movementKey == movement.key; });
    sortByIndex(_sessionMovements);
    if (_sessionMovements.isEmpty())
        _currentScore.reset();
}

// The selection in _current is left alone; with no sections left, currentSection gives null
// whatever index it holds.
void Playlist::clear()
{
    _sections.clear();
    _positions.clear();
    _sessionMovements.clear();
    _currentScore.reset();
    _promptVisible = false;
}

void Playlist::build(const Score& score)
{
    // Built aside and put in place in one step, so the playlist is never seen half-built. A
    // listed movement that this score does not hold (one of another score) is left out.
    QList<Section> sections;
    for (const SessionMovement& sessionMovement : _sessionMovements) {
        const auto found = std::find_if(score.setupMovements.begin(), score.setupMovements.end(),
                                        [&](const Movement& m) { return m.key == sessionMovement.movementKey; });
        if (found == score.setupMovements.end()) {
            qCWarning(lcPlaylist) << "buildPlaylist: movement" << sessionMovement.movementKey
                                  << "is not in score" << score.id << "and is left out";
            continue;
        }
        sections.append(found->setupSections);
    }
    numberSections(sections);
    _sections = std::move(sections);
    // Reads _sections, so it must come after the new list is in place.
    _indexSections();
    _currentScore = score;
}

void Playlist::loadSession(const Score& score, const QList<Movement>& movements)
{
    if (!_sections.isEmpty() && !_sessionMovements.isEmpty()) {
        _sections.clear();
        _positions.clear();
        _sessionMovements.clear();
    }
    _currentScore = score;
    for (const Movement& movement : movements)
        addMovement(score, movement);
    QList<Section> sections = _sections;
    // Follows the sorted list rather than the order of `movements`: indexes given as 2, 0, 1 yield
    // sections in the order 0, 1, 2.
    for (const SessionMovement& sessionMovement : _sessionMovements) {
        for (const Movement& movement : movements) {
            if (movement.key == sessionMovement.movementKey)
                sections.append(movement.setupSections);
        }
    }
    numberSections(sections);
    _sections = std::move(sections);
    _indexSections();
}

bool Playlist::selectIndex(int index)
{
    // Stored before the range check: with 5 sections, index 5 returns false but is kept, while the
    // keys and the session movement remain those of the earlier selection.
    _current.sectionIndex = index;
    if (index < 0 || index >= _sections.size())
        return false;
    const Section& selected = _sections[index];
    _current.sectionKey = selected.key;
    _current.movementKey = selected.movementKey;
    // The performance screen names the movement of the section that plays.
    _followMovement(selected.movementKey);
    return true;
}

// An unknown key leaves the whole selection unchanged, unlike an index out of range in
// selectIndex.
bool Playlist::selectSection(const QString& sectionKey)
{
    const int at = position(sectionKey);
    if (at < 0)
        return false;
    selectIndex(at);
    return true;
}

// Goes to the movement's first section in playlist order. A movement with no section in the list
// returns false and changes nothing.
bool Playlist::selectMovement(const QString& movementKey)
{
    const auto found = std::find_if(_sections.begin(), _sections.end(),
                                    [&](const Section& s) { return s.movementKey == movementKey; });
    if (found == _sections.end())
        return false;
    _current.movementKey = movementKey;
    _current.sectionIndex = int(found - _sections.begin());
    _current.sectionKey = found->key;
    _followMovement(movementKey);
    return true;
}

// Keeps a copy, which renderTailSeconds reads, so later edits to the list do not reach it. A key
// that is not listed leaves the earlier movement in place.
void Playlist::_followMovement(const QString& movementKey)
{
    for (const SessionMovement& movement : _sessionMovements) {
        if (movement.movementKey == movementKey)
            _current.sessionMovement = movement;
    }
}

} // namespace quorvel

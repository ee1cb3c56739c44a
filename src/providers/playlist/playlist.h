#pragma once
// The playlist as a plain value: the movements picked on the score screen, the sections they
// play in order, which section is current, and the rules that decide what plays next (loops and
// skipped sections, which performance mode ignores). Its owner tells the screens about changes.
#include "models/movement.h"
#include "models/playlist_classes.h"
#include "models/score.h"
#include "models/section.h"
#include "models/section_state.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

class Playlist {
public:
    // Where the playlist stands. The keys and the session movement follow the index whenever
    // selectIndex, selectSection or selectMovement runs; setIndex moves the index alone.
    struct Position {
        int sectionIndex = 0;
        std::optional<QString> sectionKey;
        std::optional<QString> movementKey;
        // The movement of the section that plays; supplies the render tail.
        std::optional<SessionMovement> sessionMovement;
    };

    const QList<Section>& sections() const { return _sections; }
    const QList<SessionMovement>& sessionMovements() const { return _sessionMovements; }
    // The score the playlist belongs to.
    const std::optional<Score>& currentScore() const { return _currentScore; }
    // The movement last offered, kept for the new-playlist prompt.
    const std::optional<Movement>& pendingMovement() const { return _pendingMovement; }
    // A movement of another score was offered: the screens ask whether to start afresh.
    bool promptVisible() const { return _promptVisible; }
    const Position& current() const { return _current; }
    bool performanceMode() const { return _performanceMode; }

    // The section whose sectionIndex is the current index; none for an empty playlist.
    const Section* currentSection() const;
    Section* currentSection();
    // The entry after the current one; none at the last section.
    const Section* nextSection() const;
    // The section that will really play after the current one: the current one again while it
    // loops, else the first after it that is not skipped (in performance mode simply the next
    // one); none when the playlist ends first.
    const Section* upcomingSection() const;
    // The sections of the current movement of the current score, in playing order.
    QList<Section> currentMovementSections() const;
    const Section* section(const QString& sectionKey) const;
    Section* section(const QString& sectionKey);
    // The position of the first section with that key; -1 when there is none.
    int position(const QString& sectionKey) const;
    bool isLastSection() const { return !_sections.isEmpty() && _current.sectionIndex == _sections.size() - 1; }
    std::optional<int> renderTailSeconds() const;

    bool isLoopingActive() const;
    bool isSkippingActive() const;
    bool isSectionLooped() const;
    SectionState currentSectionState() const;

    bool containsMovement(const QString& movementKey) const;
    // True when the playlist holds a movement of a score other than the one given.
    bool checkScoreAndPlaylistId(const QString& scoreId) const;

    // Adds the movement, or raises the prompt when the playlist holds another score's.
    void addMovement(const Score& score, const Movement& movement);
    void removeMovement(const Movement& movement);
    void closePrompt() { _promptVisible = false; }
    // Empties the sections and movements and forgets the score; the position stays.
    void clear();
    // The sections of the listed movements of the score, in movement order.
    void build(const Score& score);
    // Takes over a saved session's movements, whose sections carry the session's settings. A
    // built playlist is replaced; movements only ticked on the score screen stay and are joined
    // by the session's (unless they belong to another score, which raises the prompt instead).
    void loadSession(const Score& score, const QList<Movement>& movements);
    void setPerformanceMode(bool value) { _performanceMode = value; }

    // Moves the index alone; the keys stay until selectIndex runs.
    void setIndex(int index) { _current.sectionIndex = index; }
    // Makes the section at the index current, with its keys and movement. False when the index
    // is outside the playlist.
    bool selectIndex(int index);
    bool selectSection(const QString& sectionKey);
    // Makes the first section of the movement current. False when the playlist has none.
    bool selectMovement(const QString& movementKey);

private:
    void _indexSections();
    void _followMovement(const QString& movementKey);

    QList<Section> _sections;
    // Key → position of the first section with that key, kept with _sections: a session of a
    // thousand sections looks its sections up by key thousands of times as it starts.
    QHash<QString, int> _positions;
    QList<SessionMovement> _sessionMovements;
    std::optional<Score> _currentScore;
    std::optional<Movement> _pendingMovement;
    bool _promptVisible = false;
    Position _current;
    bool _performanceMode = false;
};

} // namespace quorvel

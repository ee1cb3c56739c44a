#pragma once
// The tempo ladder of a looped section, as it climbs: the rungs (the section's recorded tempos
// from the ladder's start to its target), the passes played at the rung in force, and the rung
// that takes over at the loop point once a rung has had its passes. A change of the tempo in
// force by any other way (a key, a chip, "too fast") starts the count over at the tempo it
// chose, so the ladder always climbs from where the performer is.
#include "providers/playlist/playback_context.h"
#include "providers/playlist/playlist.h"

#include "models/score_user_prefs.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

class LadderClimb {
public:
    // What the practice screen shows of the current section's ladder.
    struct Status {
        // The rung in force, from 1; 0 while the tempo in force is none of the rungs.
        int rung = 0;
        int rungs = 0;
        int tempo = 0;
        // The tempo of the next rung; none at the target.
        std::optional<int> next;
        // Passes still to play at this rung before the next takes over.
        int passesLeft = 0;
        bool paused = false;
        // It climbs now: set, not paused, and the section loops (not in performance mode).
        bool climbing = false;
        bool operator==(const Status&) const = default;
    };

    // The section's tempos from the ladder's start to its target, in the order it climbs them
    // (a ladder may also go down).
    static QList<int> rungs(const Section& section, const TempoLadder& ladder);
    // The rung after `tempo` towards the target (the first rung itself from before it); none at
    // the target or past it.
    static std::optional<int> nextRung(const QList<int>& rungs, int tempo);
    // The rung before `tempo` towards the start; none at the start or before it.
    static std::optional<int> previousRung(const QList<int>& rungs, int tempo);
    // The tempo of each of `passes` passes of a climb from the start.
    static QList<int> plan(const QList<int>& rungs, int loopsPerStep, int passes);

    explicit LadderClimb(const Playlist& playlist);

    Status status(const QString& sectionKey, int tempoInForce) const;
    int passes(const QString& sectionKey) const { return _passes.value(sectionKey); }
    // Whether the section's ladder climbs now.
    bool isClimbing(const QString& sectionKey) const;
    // The tempo to load ahead: the next rung, once the pass that plays is the last before it.
    std::optional<int> stepAfterThisPass(const QString& sectionKey, int tempoInForce) const;
    // A pass ended at the loop point: it counts, and the next rung is given once this rung has
    // had its passes (the caller makes it the tempo in force, which starts the count over).
    std::optional<int> passCompleted(const QString& sectionKey, int tempoInForce);
    // The tempo in force changed: the count starts over.
    void restart(const QString& sectionKey) { _passes.remove(sectionKey); }
    void forget() { _passes.clear(); }

private:
    const Playlist& _playlist;
    QHash<QString, int> _passes;
};

} // namespace quorvel

/*
 * Works out which tempo a looped section plays next from its recorded tempos and a count of
 * finished passes. The static functions turn a ladder into an ordered list of rungs and search it
 * in the direction of travel. The members look the section up in the playlist afresh on each call,
 * so a changed ladder takes effect at once. Only passCompleted() raises the count;
 * stepAfterThisPass() foretells its answer without changing anything.
 */
#include "providers/playlist/ladder_climb.h"

#include <algorithm>

namespace quorvel {

namespace {
// +1 for a ladder that climbs, -1 for one that goes down, 0 for one rung.
int directionOf(const QList<int>& rungs)
{
    // Also keeps first() and last() from being called on an empty list.
    if (rungs.size() < 2)
        return 0;
    return rungs.last() > rungs.first() ? 1 : -1;
}
}

QList<int> LadderClimb::rungs(const Section& section, const TempoLadder& ladder)
{
    const int low = std::min(ladder.startTempo, ladder.targetTempo);
    const int high = std::max(ladder.startTempo, ladder.targetTempo);
    QList<int> tempos;
    for (int tempo : section.tempoRange) {
        // Start and target are only bounds and need not be recorded tempos: 60 to 90 over
        // recordings at 50, 60, 75 and 100 gives 60, 75.
        if (tempo >= low && tempo <= high)
            tempos.append(tempo);
    }
    std::sort(tempos.begin(), tempos.end());
    if (ladder.startTempo > ladder.targetTempo)
        std::reverse(tempos.begin(), tempos.end());
    return tempos;
}

std::optional<int> LadderClimb::nextRung(const QList<int>& rungs, int tempo)
{
    const int direction = directionOf(rungs);
    for (int rung : rungs) {
        // The sign lets one test serve both directions: on 90, 75, 60 from tempo 80, the products
        // are -10 and then 5, so 75 is next.
        if ((rung - tempo) * direction > 0)
            return rung;
    }
    return std::nullopt;
}

std::optional<int> LadderClimb::previousRung(const QList<int>& rungs, int tempo)
{
    const int direction = directionOf(rungs);
    // Searched from the target end, so the first match is the nearest rung behind: on 60, 75, 90
    // from 80 it is 75.
    for (qsizetype i = rungs.size() - 1; i >= 0; --i) {
        if ((rungs[i] - tempo) * direction < 0)
            return rungs[i];
    }
    return std::nullopt;
}

QList<int> LadderClimb::plan(const QList<int>& rungs, int loopsPerStep, int passes)
{
    QList<int> tempos;
    if (rungs.isEmpty())
        return tempos;
    // With rungs 60, 75, two loops per step and five passes this gives 60, 60, 75, 75, 75. The
    // inner max prevents division by zero, and the min holds the last rung once the climb is over.
    for (int pass = 0; pass < passes; ++pass)
        tempos.append(rungs[std::min<qsizetype>(pass / std::max(loopsPerStep, 1), rungs.size() - 1)]);
    return tempos;
}

LadderClimb::LadderClimb(const Playlist& playlist)
    : _playlist(playlist)
{
}

bool LadderClimb::isClimbing(const QString& sectionKey) const
{
    const Section* section = _playlist.section(sectionKey);
    return section && section->ladder && !section->ladder->paused && section->looped && !_playlist.performanceMode();
}

LadderClimb::Status LadderClimb::status(const QString& sectionKey, int tempoInForce) const
{
    Status status;
    const Section* section = _playlist.section(sectionKey);
    if (!section || !section->ladder)
        return status;
    const QList<int> tempos = rungs(*section, *section->ladder);
    // indexOf gives -1 for a tempo that is no rung, which becomes 0 here.
    status.rung = int(tempos.indexOf(tempoInForce)) + 1;
    status.rungs = int(tempos.size());
    status.tempo = tempoInForce;
    status.next = nextRung(tempos, tempoInForce);
    status.passesLeft = std::max(section->ladder->loopsPerStep - passes(sectionKey), 0);
    status.paused = section->ladder->paused;
    status.climbing = isClimbing(sectionKey);
    return status;
}

std::optional<int> LadderClimb::stepAfterThisPass(const QString& sectionKey, int tempoInForce) const
{
    const Section* section = _playlist.section(sectionKey);
    // The 1 stands for the pass still playing: with three loops per step, the answer comes once
    // two are finished. isClimbing() goes first because it proves the section and its ladder
    // exist.
    if (!isClimbing(sectionKey) || passes(sectionKey) + 1 < section->ladder->loopsPerStep)
        return std::nullopt;
    return nextRung(rungs(*section, *section->ladder), tempoInForce);
}

std::optional<int> LadderClimb::passCompleted(const QString& sectionKey, int tempoInForce)
{
    if (!isClimbing(sectionKey))
        return std::nullopt;
    const Section* section = _playlist.section(sectionKey);
    const std::optional<int> next = nextRung(rungs(*section, *section->ladder), tempoInForce);
    // At the target the count stops where it is: nothing more to climb.
    if (!next)
        return std::nullopt;
    // A section not yet counted starts from 0. The count is not cleared here, so until restart()
    // is called later passes keep returning the next rung.
    const int passes = ++_passes[sectionKey];
    if (passes < section->ladder->loopsPerStep)
        return std::nullopt;
    return next;
}

} // namespace quorvel

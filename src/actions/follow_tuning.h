#pragma once
// Keeps the playback holder at the orchestra's tuning of the score it plays: the score's own,
// else the preferences'. Without a playlist the score open on the score screen counts, so that
// its preview sounds as its practice will. Both scores' own settings are read as they come.
class QObject;

namespace quorvel {

class PlaylistProvider;
class ScoreProvider;
class TuningProvider;

// The connections live as long as `owner`.
void followTuning(TuningProvider& tuning, PlaylistProvider& playlist, const ScoreProvider& score, QObject* owner);

} // namespace quorvel

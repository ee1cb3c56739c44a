/*
 * Works out the playback tuning from the playlist's current score, else the opened score, else the
 * global value, once at the call and again whenever one of the three providers reports a change.
 */
#include "actions/follow_tuning.h"

#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "providers/tuning_provider.h"

namespace quorvel {

void followTuning(TuningProvider& tuning, PlaylistProvider& playlist, const ScoreProvider& score, QObject* owner)
{
    // All three are captured by reference, so each must live as long as the connections do.
    const auto update = [&tuning, &playlist, &score] {
        const QString opened = score.currentScoreId().value_or(QString());
        const std::optional<Score>& played = playlist.playlist().currentScore();
        const QString scoreId = played ? played->id : opened;
        tuning.follow(opened);
        tuning.follow(scoreId);
        playlist.setTuning(scoreId.isEmpty() ? tuning.global() : tuning.tuningFor(scoreId));
    };
    QObject::connect(&tuning, &TuningProvider::changed, owner, update);
    QObject::connect(&playlist, &PlaylistProvider::changed, owner, update);
    QObject::connect(&score, &ScoreProvider::changed, owner, update);
    update();
}

} // namespace quorvel

#pragma once
// What a take is heard with: the accompaniment recording and stems it was made against, at
// their recorded levels, and the take itself last, each scaled by the balance between the
// orchestra and the take. Listening back, the export of the mix and the command line's render
// of a take all play this one plan, so that they sound alike.
#include "audio/mix_render.h"
#include "models/result.h"
#include "models/take.h"

#include <QCoroTask>

namespace quorvel {

class PlaylistMedia;

// -1.0 is the orchestra alone, 1.0 the take alone, 0.0 both at their recorded levels.
double orchestraGain(double balance);
double takeGain(double balance);

// The recordings come through `media` (the cache, else the content service), which must outlive
// the task; `takeAudio` is the take's own file. An error names a recording that is not to be had.
QCoro::Task<Result<audio::MixPlan>> takeMixPlan(PlaylistMedia& media, Take take, QString takeAudio, double balance);

} // namespace quorvel

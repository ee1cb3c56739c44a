/*
 * Builds the list of voices that sounds a take together with its accompaniment. Recordings are
 * fetched one after another, and the first that is not available ends the plan with an error. The
 * balance is multiplied into the volumes here, so a caller that wants to move it later asks for
 * 0.0 and applies the gains itself.
 */
#include "providers/recorder/take_mix.h"

#include "models/tuning.h"
#include "providers/playlist/playlist_media.h"
#include "services/remote_addresses.h"

#include <algorithm>

namespace quorvel {

double orchestraGain(double balance)
{
    return std::clamp(1.0 - balance, 0.0, 1.0);
}

double takeGain(double balance)
{
    return std::clamp(1.0 + balance, 0.0, 1.0);
}

QCoro::Task<Result<audio::MixPlan>> takeMixPlan(PlaylistMedia& media, Take take, QString takeAudio, double balance)
{
    audio::MixPlan plan;
    plan.sampleRate = take.sampleRate;
    const double orchestra = orchestraGain(balance);
    // Works on `plan` and `take` by reference, so each call is awaited here before the plan is
    // returned.
    auto addRecording = [&](const QString& address, double volume) -> QCoro::Task<Result<void>> {
        const QString fileName = RemoteAddresses::audioFileName(address);
        auto read = media.readAudioFile(take.scoreId, fileName, address);
        const PlaylistMedia::AudioFile file = co_await read;
        if (!file.available)
            co_return fail(QStringLiteral("the accompaniment %1 is not to be had").arg(fileName));
        // As it sounded: at the orchestra's tuning, which made it faster or slower too.
        plan.voices.append(audio::MixVoice { file.path, float(volume * orchestra),
                                             audio::PlaybackRatio { take.accompaniment.tuningHz, Tuning::kRecordedHz } });
        co_return Result<void>();
    };
    // The full mix is left out only where the stems were heard instead of it.
    if (take.accompaniment.volume > 0.0 || take.accompaniment.stems.isEmpty()) {
        auto adding = addRecording(take.accompaniment.address, take.accompaniment.volume);
        const Result<void> added = co_await adding;
        if (!added)
            co_return fail(added.error());
    }
    for (const TakeStem& stem : take.accompaniment.stems) {
        auto adding = addRecording(stem.address, stem.volume);
        const Result<void> added = co_await adding;
        if (!added)
            co_return fail(added.error());
    }
    // The take must stay the last voice: TakesProvider::listen tells it from the accompaniment by
    // that position.
    plan.voices.append(audio::MixVoice { takeAudio, float(takeGain(balance)), audio::PlaybackRatio {} });
    co_return plan;
}

} // namespace quorvel

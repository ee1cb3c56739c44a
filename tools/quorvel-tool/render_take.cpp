// render-run --take FILE [--balance B]: renders a take with its accompaniment, as listening back
// plays it and the export writes it: the recording (or the stems) it was made against at the
// levels it was made with, fetched the normal way (the content service, then the cache), and the
// take on the same frame, with the balance between them (-1 the orchestra alone, 1 the take
// alone). Prints one JSON line per voice started and one at the end, then exits 0; a take that
// cannot be read or an accompaniment that cannot be had exits 1 with the reason.
#include "render_take.h"

#include "audio/mix_render.h"
#include "controllers/persistent_data_controller.h"
#include "controllers/take_store.h"
#include "platform/http_client.h"
#include "platform/http_reachability.h"
#include "platform/qt_scheduler.h"
#include "platform/run_to_completion.h"
#include "platform/settings.h"
#include "providers/playlist/storage_playlist_media.h"
#include "providers/recorder/take_mix.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QTextStream>

#include <nlohmann/json.hpp>

namespace quorvel::tool {

int renderTakeRun(const Settings& settings, const QString& scoreId, const QString& takeFile, const QString& outPath,
                  double balance)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QFileInfo file(takeFile);
    const QString stem = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
    const QString audio = stem + QStringLiteral(".flac");
    const Result<Take> read = TakeStore::readRecord(stem + QStringLiteral(".json"));
    if (!read) {
        err << "no take at " << takeFile << ": " << read.error() << "\n";
        return 1;
    }
    const Take& take = *read;
    if (!QFileInfo::exists(audio)) {
        err << "the take " << take.id << " has no audio at " << audio << "\n";
        return 1;
    }
    if (!scoreId.isEmpty() && scoreId != take.scoreId) {
        err << "the take belongs to " << take.scoreId << ", not to " << scoreId << "\n";
        return 1;
    }

    QtScheduler realTime;
    HttpClient http;
    HttpReachability reachability(settings.cmsApiBase, realTime);
    PersistentDataController storage(http, settings, reachability);
    StoragePlaylistMedia media(storage);
    const Result<audio::MixPlan> plan = runToCompletion(takeMixPlan(media, take, audio, balance));
    if (!plan) {
        err << plan.error() << "\n";
        return 1;
    }
    const auto line = [&](nlohmann::ordered_json json) {
        out << QString::fromStdString(json.dump()) << "\n";
        out.flush();
    };
    // Every voice starts on frame 0: the take lines up with its accompaniment there, as it was
    // recorded.
    for (qsizetype i = 0; i + 1 < plan->voices.size(); ++i)
        line({ { "frame", 0 }, { "event", "section_start" }, { "section", take.sectionKey.toStdString() },
               { "file", QFileInfo(plan->voices[i].path).fileName().toStdString() }, { "volume", plan->voices[i].volume } });
    line({ { "frame", 0 }, { "event", "take_start" }, { "take", take.id.toStdString() }, { "tempo", take.tempo },
           { "latency_frames", take.latencyFrames }, { "latency_source", take.latencySource.toStdString() },
           { "volume", plan->voices.last().volume } });
    const Result<qint64> rendered = audio::renderMixToFile(*plan, outPath, audio::MixFormat::Wav);
    if (!rendered) {
        err << rendered.error() << "\n";
        return 1;
    }
    line({ { "frame", *rendered }, { "event", "end" }, { "take_frames", take.frames } });
    return 0;
}

} // namespace quorvel::tool

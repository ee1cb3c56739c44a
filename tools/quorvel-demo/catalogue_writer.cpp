/*
 * Writes the whole catalogue in two phases. The first goes through the plan in order on the
 * calling thread, writing page images, documents, click tracks and the installer, and queues one
 * audio job per section and tempo. The second renders and encodes these jobs on several threads,
 * which share an atomic index into the queue and a locked collector for totals and the first
 * error. The jobs only point at the plan and the arrangements, so both must stay in place until
 * the threads are joined. After a failure, files already written remain.
 */
#include "catalogue_writer.h"

#include "arrangement.h"
#include "catalogue_paths.h"
#include "click_track.h"
#include "installer_placeholder.h"
#include "page_image.h"
#include "score_documents.h"
#include "synth.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace quorvel::demo {

namespace {

QByteArray jsonBytes(const Json& json, int indent = -1)
{
    return QByteArray::fromStdString(json.dump(indent));
}

// Uses the same rule as the authoring sample: the first eight hex digits of the hashed key, which
// fit 32 bits exactly.
uint32_t seedOf(const QString& key)
{
    return stableId(key, 8).toUInt(nullptr, 16);
}

// One tempo of one section: rendered once, then encoded as the full recording, the stems, or both.
struct AudioJob {
    const ScorePlan* score;
    const MovementPlan* movement;
    const SectionPlan* section;
    const Arrangement* arrangement;
    int tempo;
    bool full;
    bool stems;

    // Counts encodings: one for the full mix and four for the stems, one per entry of kParts. A
    // job with both costs 5. A fifth part would need a new number here.
    double cost() const { return (full ? 1 : 0) + (stems ? 4 : 0); }
};

// Gathers the results of the workers. The methods called while they run take the lock; error() and
// summary() do not, so they may be called only after the threads have been joined.
class Collector {
public:
    void add(const CatalogueSummary& part)
    {
        std::lock_guard lock(_mutex);
        _summary.recordings += part.recordings;
        _summary.stems += part.stems;
        _summary.bytes += part.bytes;
        _summary.audioSeconds += part.audioSeconds;
    }
    void fail(const QString& message)
    {
        std::lock_guard lock(_mutex);
        // Keeps the first message, so later failures in other threads do not replace it.
        if (!_error)
            _error = message;
    }
    bool failed()
    {
        std::lock_guard lock(_mutex);
        return _error.has_value();
    }
    std::optional<QString> error() const { return _error; }
    CatalogueSummary summary() const { return _summary; }

private:
    std::mutex _mutex;
    CatalogueSummary _summary;
    std::optional<QString> _error;
};

void runJob(const AudioJob& job, const QString& storage, const Mp3Settings& mp3, Collector& collector)
{
    const Rendering rendering = render(*job.arrangement, job.tempo, tailSeconds(*job.movement));
    // Totals are gathered locally and added at the end, so a job takes the lock once for them. A
    // job that fails midway adds nothing, even for files it has already written.
    CatalogueSummary done;
    auto encodeTo = [&](const QString& path, const std::vector<int16_t>& samples) {
        auto encoded = encodeMp3(samples, mp3);
        if (auto* error = std::get_if<EncodeError>(&encoded)) {
            collector.fail(path + ": " + error->message);
            return false;
        }
        const QByteArray& bytes = std::get<QByteArray>(encoded);
        if (auto error = writeFile(storage + "/" + path, bytes)) {
            collector.fail(*error);
            return false;
        }
        done.bytes += bytes.size();
        // Every encoded file counts by its own length, so a job with the full mix and four stems
        // adds five times the length of the music.
        done.audioSeconds += static_cast<double>(samples.size()) / kSampleRate;
        return true;
    };
    if (job.full) {
        if (!encodeTo(recordingPath(*job.score, *job.movement, *job.section, job.tempo), rendering.mix))
            return;
        ++done.recordings;
    }
    if (job.stems) {
        for (size_t p = 0; p < kParts.size(); ++p) {
            const QString code = layerCode(kParts[p]);
            // The index p picks both the code and the samples, so rendering.stems must be in the
            // order of kParts, or stems would be stored under the wrong letter.
            if (!encodeTo(stemPath(*job.score, *job.movement, *job.section, job.tempo, code), rendering.stems[p]))
                return;
            ++done.stems;
        }
    }
    collector.add(done);
}

} // namespace

std::variant<CatalogueSummary, WriteError> writeCatalogue(const std::vector<ScorePlan>& scores, const QString& dir,
                                                         const WriteOptions& options)
{
    // Checked before anything is written, because the version becomes part of the installer's path
    // at the end.
    if (!isPublishableVersion(options.version))
        return WriteError { "the published version \"" + options.version + "\" cannot name an installer" };
    const QString documents = dir + "/documents";
    const QString storage = dir + "/storage";
    const QString images = dir + "/images";
    for (const QString& folder : { documents, storage, images }) {
        if (!QDir().mkpath(folder))
            return WriteError { "cannot create " + folder };
    }

    CatalogueSummary summary;
    auto writeDocument = [&](const Json& doc) -> std::optional<QString> {
        const QString id = QString::fromStdString(doc.at("_id").get<std::string>());
        const QByteArray bytes = jsonBytes(doc, 2);
        auto error = writeFile(documents + "/" + id + ".json", bytes);
        summary.documents += error ? 0 : 1;
        summary.bytes += error ? 0 : bytes.size();
        return error;
    };

    // Documents, page images and click tracks: small, written here in order.
    std::vector<Arrangement> arrangements;
    std::vector<AudioJob> jobs;
    size_t sectionCount = 0;
    for (const ScorePlan& score : scores) {
        for (const MovementPlan& movement : score.movements)
            sectionCount += movement.sections.size();
    }
    // The jobs keep pointers to elements of this vector. Reserving the full count first means that
    // push_back never moves them; with too small a count, earlier jobs would point to freed
    // memory.
    arrangements.reserve(sectionCount);
    for (const ScorePlan& score : scores) {
        // Collects the image references of one score by section key. It must be filled by the loop
        // below before storedScore reads it.
        SectionImages refs;
        for (const MovementPlan& movement : score.movements) {
            // Each movement starts its melody afresh at 76; within a movement the line runs on
            // from section to section.
            int melody = 76;
            for (const SectionPlan& section : movement.sections) {
                const PageImage page = drawPage(score.title, movement.title, section.name, seedOf(section.key));
                if (auto error = writeFile(images + "/" + page.cdnName(), page.png))
                    return WriteError { *error };
                summary.bytes += page.png.size();
                ++summary.images;
                refs[section.key] = page.reference();
                if (auto error = writeDocument(imageAssetDocument(page, score.updatedAt)))
                    return WriteError { *error };

                const QByteArray clicks = jsonBytes(clickTrack(section));
                if (auto error = writeFile(storage + "/" + clickTrackPath(score, movement, section), clicks))
                    return WriteError { *error };
                summary.bytes += clicks.size();
                ++summary.clickTracks;

                arrangements.push_back(arrange(section, movement.tonic, seedOf(section.key), melody));
                melody = arrangements.back().lastMelodyPitch;
                std::vector<int> tempos = section.full.tempos();
                if (section.layerTempos) {
                    for (int t : section.layerTempos->tempos())
                        tempos.push_back(t);
                }
                // unique removes only neighbouring duplicates, so the list is sorted first.
                // Without this, a tempo in both ranges would be queued twice and two threads could
                // write the same file.
                std::sort(tempos.begin(), tempos.end());
                tempos.erase(std::unique(tempos.begin(), tempos.end()), tempos.end());
                for (int tempo : tempos) {
                    // A tempo can ask for the full mix, the stems or both. With a full range of 84
                    // to 108 by 4 and layers from 92 to 100, 84 gives the mix alone and 96 gives
                    // both.
                    const bool stems = section.layerTempos && section.layerTempos->contains(tempo);
                    jobs.push_back({ &score, &movement, &section, &arrangements.back(), tempo,
                                     section.full.contains(tempo), stems });
                }
            }
        }
        const Json published = storedScore(score, refs);
        for (const Json& doc : { published, draftOf(published) }) {
            if (auto error = writeDocument(doc))
                return WriteError { *error };
        }
    }
    if (auto error = writeDocument(appVersionDocument(options.version)))
        return WriteError { *error };
    const QByteArray installer = installerPlaceholder(options.version);
    if (auto error = writeFile(storage + "/" + installerPath(options.version), installer))
        return WriteError { *error };
    summary.bytes += installer.size();

    // The largest jobs first, so that the threads finish together.
    std::stable_sort(jobs.begin(), jobs.end(), [](const AudioJob& a, const AudioJob& b) {
        // Beats divided by tempo is the length in minutes, weighted by the number of encodings.
        // For 28 beats, a job with mix and stems at 96 scores about 1.46 and a mix alone at 84
        // about 0.33. The tail is left out, and equal jobs keep their plan order.
        return a.cost() * a.arrangement->beats / a.tempo > b.cost() * b.arrangement->beats / b.tempo;
    });
    Collector collector;
    std::atomic<size_t> next { 0 };
    auto worker = [&] {
        // The atomic increment gives each index to one worker. After a failure no worker starts
        // another job, but jobs already running go on to their end.
        for (size_t i = next++; i < jobs.size() && !collector.failed(); i = next++)
            runJob(jobs[i], storage, options.mp3, collector);
    };
    {
        // Leaving this block joins the threads, which is what allows the collector to be read
        // without a lock below. The calling thread works too, so one thread fewer is started; a
        // count of 0 or 1 starts none.
        std::vector<std::jthread> threads;
        for (int t = 1; t < std::max(1, options.threads); ++t)
            threads.emplace_back(worker);
        worker();
    }
    if (auto error = collector.error())
        return WriteError { *error };
    const CatalogueSummary audio = collector.summary();
    summary.recordings = audio.recordings;
    summary.stems = audio.stems;
    // Added rather than assigned, since the first phase has already counted the bytes of its own
    // files here.
    summary.bytes += audio.bytes;
    summary.audioSeconds = audio.audioSeconds;
    return summary;
}

} // namespace quorvel::demo

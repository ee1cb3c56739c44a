/*
 * Generates the made-up scores that the scale benchmarks load, either as a catalogue of documents
 * or as a program's local cache. Both forms start from the same header, whose fields follow from
 * the score's index alone apart from the composer passed in, so repeated runs measure the same
 * data. The catalogue is built once per shape and count and then reused from its folder. The cache
 * writers pass each document through InitScore and write its JSON back out, so a document the
 * model rejects never reaches the disk. One of them also lays down the recording, click track and
 * verification records of every section.
 */
#include "scale_catalogue.h"

#include "controllers/cache_verification.h"
#include "models/json_writer.h"
#include "models/score.h"
#include "services/remote_addresses.h"

#include "../audio/bench_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

namespace quorvel::bench {

namespace {

const QStringList titleWords { "Concerto", "Sonata", "Rhapsody", "Romance", "Fantasia", "Suite", "Variations", "Nocturne" };

// A failed open or a short write is only printed to stderr; the caller gets no result and carries
// on.
void writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "scale bench: cannot write %s\n", qPrintable(path));
}

// The title word changes with each index and the number goes up after each full round of eight:
// index 9 gives "Sonata No. 2". Update dates advance a day per index and start over after 3,000.
// As 37 and 100 share no factor, `complete` takes each value from 1 to 100 once in any hundred
// consecutive scores; index 3 gives 12.
Json scoreHeader(int index, const QString& composer)
{
    const std::string id = "scale-" + std::to_string(index);
    const QString title = titleWords.at(index % titleWords.size()) + QStringLiteral(" No. %1").arg(index / titleWords.size() + 1);
    return { { "_id", id }, { "_type", "score" }, { "_rev", "rev" + std::to_string(index) },
             { "_createdAt", "2026-01-01T10:00:00Z" },
             { "_updatedAt", QDateTime(QDate(2026, 1, 1).addDays(index % 3000), QTime(10, 0), Qt::UTC)
                                 .toString(Qt::ISODate).toStdString() },
             { "title", (title + QStringLiteral(" in D minor")).toStdString() }, { "shortTitle", title.toStdString() },
             { "composer", composer.toStdString() }, { "instrument", "violin" },
             { "slug", { { "_type", "slug" }, { "current", id } } }, { "pathName", "Scale" + std::to_string(index) },
             { "layers", Json::array() }, { "private", false }, { "ready", true }, { "complete", 1 + (index * 37) % 100 } };
}

QString composerName(int index, int count, Shape shape)
{
    if (shape == Shape::composerEach)
        return QStringLiteral("Composer %1").arg(index, 5, 10, QLatin1Char('0'));
    // About 25 scores share a composer, so 50 scores have 2 composers and 5,000 have 200. The
    // lower bound of 1 keeps the modulo below from dividing by zero when there are fewer than 25
    // scores.
    const int composers = std::max(1, count / 25);
    return QStringLiteral("Composer %1").arg(index % composers, 4, 10, QLatin1Char('0'));
}

// Movements and sections count from 1. Section names repeat in each movement, so only the key,
// built from id, movement and section, is unique within a score; the click files are named by it.
Json movementsOf(const std::string& id, int movements, int sectionsPerMovement)
{
    Json list = Json::array();
    for (int m = 1; m <= movements; ++m) {
        Json sections = Json::array();
        for (int s = 1; s <= sectionsPerMovement; ++s) {
            const std::string name = "S" + std::to_string(s);
            sections.push_back({ { "_key", id + "-" + std::to_string(m) + "-" + std::to_string(s) }, { "_type", "section" },
                                 { "name", name }, { "movementIndex", m }, { "tempoRangeFull", { 60, 60 } }, { "step", 4 },
                                 { "defaultTempo", 60 }, { "autoContinue", true }, { "autoContinueMarker", 1.5 },
                                 { "defaultSectionLength", 2.0 }, { "metronomeAvailable", true }, { "beatsPerBar", 4 },
                                 { "beatLength", 4 } });
        }
        list.push_back({ { "_key", id + "-mv-" + std::to_string(m) }, { "_type", "movement" },
                         { "score", { { "_type", "reference" }, { "_ref", id } } }, { "index", m },
                         { "title", "Movement " + std::to_string(m) }, { "sections", sections } });
    }
    return list;
}

} // namespace

QString shapeName(Shape shape)
{
    return shape == Shape::grouped ? QStringLiteral("grouped") : QStringLiteral("composer-each");
}

// Any unknown name falls back to the grouped shape.
Shape shapeFromName(const QString& name)
{
    return name == QStringLiteral("composer-each") ? Shape::composerEach : Shape::grouped;
}

// A count of 0 still gives a valid folder with an empty documents directory.
QString libraryCatalogue(int count, Shape shape)
{
    const QString folder = QStringLiteral(QUORVEL_BENCH_DATA "/library-%1-%2").arg(shapeName(shape)).arg(count);
    // A finished folder is reused as it stands, so a change to the generated fields shows only
    // once the old folder or its marker is deleted.
    if (QFileInfo::exists(folder + QStringLiteral("/.generated")))
        return folder;
    // Without the marker, whatever is there comes from a run that did not finish, and is cleared
    // so that no stale documents mix with the new ones.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/documents"));
    for (int i = 0; i < count; ++i) {
        Json doc = scoreHeader(i, composerName(i, count, shape));
        doc["movements"] = Json::array();
        writeText(folder + QStringLiteral("/documents/scale-%1.json").arg(i), compactJson(doc));
    }
    // Written last, since its presence tells later runs that the loop above got to its end.
    writeText(folder + QStringLiteral("/.generated"), QByteArray());
    return folder;
}

// Each score gets 3 movements of 8 sections, so 500 scores hold 12,000 sections. The first
// document that InitScore refuses ends the run, leaving the earlier ones in place.
void writeCachedDocuments(const QString& documentsDir, int count)
{
    const QString root = documentsDir + QStringLiteral("/quorvel");
    QDir().mkpath(root);
    for (int i = 0; i < count; ++i) {
        Json doc = scoreHeader(i, composerName(i, count, Shape::grouped));
        // The cached form holds the slug as text, as the score query gives it.
        doc["slug"] = doc["_id"];
        doc["movements"] = movementsOf(doc["_id"].get<std::string>(), 3, 8);
        const Result<InitScore> score = InitScore::fromJson(doc);
        if (!score) {
            std::fprintf(stderr, "scale bench: %s\n", qPrintable(score.error()));
            return;
        }
        writeText(root + QStringLiteral("/score_scale-%1.json").arg(i), compactJson(score->toJson()));
    }
}

QString manySectionsScoreId() { return QStringLiteral("scale-sections"); }

// Returns false as soon as a step it checks fails, leaving what was already written.
bool writeCachedScore(const QString& documentsDir, int sections, const QString& storageBase, const QString& imageCdnBase)
{
    const QStringList made = audio::bench::makeMp3Files(QStringLiteral(QUORVEL_BENCH_DATA "/recordings"), QStringLiteral("section"), 1, 2);
    const QString recording = made.value(0);
    if (recording.isEmpty() || !QFileInfo::exists(recording))
        return false;
    const std::string id = manySectionsScoreId().toStdString();
    constexpr int perMovement = 100;
    Json doc = scoreHeader(0, QStringLiteral("Composer Many"));
    // Replaces the header's "scale-0", which writeCachedDocuments also uses for its first score,
    // so the two can share a documents folder.
    doc["_id"] = id;
    doc["slug"] = id;
    doc["pathName"] = "ScaleSections";
    // Rounds up to whole movements: 1,000 sections make 10 movements, while 250 make 3 and
    // therefore 300 sections.
    doc["movements"] = movementsOf(id, (sections + perMovement - 1) / perMovement, perMovement);
    const Result<InitScore> score = InitScore::fromJson(doc);
    if (!score) {
        std::fprintf(stderr, "scale bench: %s\n", qPrintable(score.error()));
        return false;
    }
    const QString root = documentsDir + QStringLiteral("/quorvel");
    const QString audioDir = root + u'/' + manySectionsScoreId() + QStringLiteral("/audio");
    const QString clicksDir = root + u'/' + manySectionsScoreId() + QStringLiteral("/clicks");
    QDir().mkpath(audioDir);
    QDir().mkpath(clicksDir);
    writeText(root + QStringLiteral("/score_") + manySectionsScoreId() + QStringLiteral(".json"), compactJson(score->toJson()));
    Json clicks = Json::array();
    for (int beat = 0; beat < 4; ++beat)
        clicks.push_back({ { "time", beat * 500 }, { "beat", beat + 1 } });
    // Serialised once, as every section gets the same four beats.
    const QByteArray clickText = compactJson(clicks);
    const RemoteAddresses addresses(storageBase, imageCdnBase);
    for (const InitMovement& movement : score->movements) {
        for (const InitSection& section : movement.sections) {
            // Paths are built from the parsed score, the same object the cached JSON was written
            // from, so the two agree. The single tempo of 60 matches the range movementsOf gives
            // each section.
            const QStringList files = addresses.setFileList(score->slug, score->pathName, section.movementIndex, { 60 }, section.name);
            const QString path = audioDir + u'/' + RemoteAddresses::segmentText(RemoteAddresses::audioFileName(files.value(0)));
            // Hard links: a thousand copies of one short recording cost one file's blocks.
            if (!QFileInfo::exists(path) && ::link(QFile::encodeName(recording).constData(), QFile::encodeName(path).constData()) != 0)
                return false;
            // The record comes after the link, when the recording is already in place under its
            // final name.
            if (!writeVerificationRecord(path, CachedKind::recording))
                return false;
            const QString clickPath = clicksDir + u'/' + section.key + QStringLiteral("_click.json");
            writeText(clickPath, clickText);
            if (!writeVerificationRecord(clickPath, CachedKind::clickTrack))
                return false;
        }
    }
    return true;
}

} // namespace quorvel::bench

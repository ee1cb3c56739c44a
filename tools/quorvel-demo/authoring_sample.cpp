/*
 * Builds one extra movement for a score of the catalogue and writes it out as audio, page images
 * and click tracks. The lookup comes first and yields a sample that points back to its score; the
 * writer then goes through the sections in order, since each melody starts where the one before
 * ended. Recordings go to two places, the authoring folder and the storage folder, while pages go
 * only to the first and click tracks only to the second.
 */
#include "authoring_sample.h"

#include "arrangement.h"
#include "catalogue_paths.h"
#include "click_track.h"
#include "page_image.h"
#include "synth.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel::demo {

namespace {

// The key is made from scope and name together, so a section "A" of another movement gets a
// different key. Marker, autoContinue and layer tempos stay at their defaults: the section offers
// no continuation and has no stems.
SectionPlan sampleSection(const QString& scope, const QString& name, const QString& chords, TempoSpan full)
{
    SectionPlan s;
    s.name = name;
    s.key = stableId(scope + "/section/" + name, 12);
    s.beatsPerBar = 3;
    s.chords = chords.split(' ', Qt::SkipEmptyParts);
    s.full = full;
    // The authoring screen makes the slowest tempo the default, and the click track follows it.
    s.defaultTempo = full.low;
    return s;
}

} // namespace

std::optional<AuthoringSample> authoringSample(const std::vector<ScorePlan>& scores)
{
    for (const ScorePlan& score : scores) {
        if (score.pathName != "LarranetaLasSalinas")
            continue;
        AuthoringSample sample;
        // The sample borrows the score, so the vector passed in must outlive it and must not be
        // changed in a way that moves its elements.
        sample.score = &score;
        // The new movement is numbered after the existing ones: a score with one movement gives
        // index 2. The index also enters the section keys through scope, and all the file names.
        sample.movement.index = int(score.movements.size()) + 1;
        sample.movement.key = "movement_" + stableId(score.slug + "/authoring-sample", 12);
        sample.movement.title = "II. Adagio";
        sample.movement.tonic = 8;
        const QString scope = score.slug + "/" + QString::number(sample.movement.index);
        // Gives the tempos 54, 60 and 66, so three recordings per section.
        const TempoSpan range { 54, 66, 6 };
        // Section keys as the content maker writes them; "C_1" keeps its underscore.
        sample.movement.sections = {
            sampleSection(scope, "A", "I vi IV V7 I", range),
            sampleSection(scope, "B", "vi ii V7 I IV", range),
            sampleSection(scope, "C_1", "IV V7 iii vi ii V7 I", range),
        };
        return sample;
    }
    return std::nullopt;
}

QString authoringFolder(const QString& dir, const AuthoringSample& sample)
{
    return QString("%1/authoring/%2_%3").arg(dir, sample.score->pathName).arg(sample.movement.index);
}

std::optional<QString> writeAuthoringSample(const AuthoringSample& sample, const QString& dir, const Mp3Settings& mp3)
{
    const QString folder = authoringFolder(dir, sample);
    // Clears the results of an earlier run, so that files of renamed sections or dropped tempos do
    // not stay behind. The storage folder is not cleared; files there are overwritten one by one.
    QDir(folder).removeRecursively();
    const ScorePlan& score = *sample.score;
    int melody = 72;
    for (const SectionPlan& section : sample.movement.sections) {
        // Eight hex digits fill exactly 32 bits, so the conversion cannot overflow. The seed
        // depends on the section key alone and serves both the page and the arrangement.
        const uint32_t seed = stableId(section.key, 8).toUInt(nullptr, 16);
        const PageImage page = drawPage(score.title, sample.movement.title, section.name, seed);
        if (auto error = writeFile(folder + "/PIC/page_" + section.name + ".png", page.png))
            return error;
        const QByteArray clicks = QByteArray::fromStdString(clickTrack(section).dump());
        if (auto error = writeFile(dir + "/storage/" + clickTrackPath(score, sample.movement, section), clicks))
            return error;

        // The arrangement is made once per section and rendered at every tempo, as its notes are
        // timed in beats.
        const Arrangement arrangement = arrange(section, sample.movement.tonic, seed, melody);
        melody = arrangement.lastMelodyPitch;
        for (const int tempo : section.full.tempos()) {
            const Rendering rendering = render(arrangement, tempo, tailSeconds(sample.movement));
            auto encoded = encodeMp3(rendering.mix, mp3);
            if (auto* error = std::get_if<EncodeError>(&encoded))
                return section.name + ": " + error->message;
            const QByteArray& bytes = std::get<QByteArray>(encoded);
            const QString storagePath = recordingPath(score, sample.movement, section, tempo);
            // The authoring copy keeps the file name of the storage path but lies in a subfolder
            // named after the section, as in A/LarranetaLasSalinas_2_A_54.mp3.
            if (auto error = writeFile(folder + "/" + section.name + "/" + QFileInfo(storagePath).fileName(), bytes))
                return error;
            if (auto error = writeFile(dir + "/storage/" + storagePath, bytes))
                return error;
        }
    }
    return std::nullopt;
}

} // namespace quorvel::demo

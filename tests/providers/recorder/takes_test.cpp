// Takes recorded from the simulated round trip: a take lines up with its accompaniment to the
// frame once the round trip is measured, is stored, listed, found again by a new holder over
// the same folder, played back with its accompaniment on one frame, and exported as their sum;
// a lost input or a full disk keeps what was recorded and every earlier take.
#include "recorder_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace quorvel;
using namespace quorvel::test;

namespace {

constexpr qint64 kRoundTrip = 480;
// A 24-bit take keeps a sample to within half of its last step.
constexpr float kTakeRounding = 1.0f / (1 << 23);

// The largest difference between a take and the recording it was made against, at a shift.
float worstDifference(const std::vector<float>& take, const std::vector<float>& recording, qint64 shift)
{
    float worst = 0.0f;
    for (qint64 k = 0; k < qint64(take.size()); ++k) {
        const qint64 at = k + shift;
        const float expected = at >= 0 && at < qint64(recording.size()) ? recording[size_t(at)] : 0.0f;
        worst = std::max(worst, std::abs(take[size_t(k)] - expected));
    }
    return worst;
}

void calibrate(RecorderSession& s)
{
    const Result<audio::LoopbackResult> measured = s.inVirtualTime(s.setup->calibrateLoopback());
    ASSERT_TRUE(measured.ok()) << measured.error().toStdString();
    ASSERT_EQ(measured->measurement.delayFrames.value_or(-1), kRoundTrip) << measured->measurement.reason.toStdString();
    ASSERT_EQ(s.setup->recordingLatency().source, "loopback");
}

// Records one play of the first section with recording on; the take is the newest one.
void recordSection(RecorderSession& s, qint64 playMs)
{
    s.takes->setRecordingEnabled(true);
    s.playlist->startOrContinue();
    s.scheduler.advance(playMs);
}

// Fills up after a number of bytes: every write past it fails as a full disk does.
class FillingDisk final : public TakeFiles {
public:
    qint64 budget = std::numeric_limits<qint64>::max();

    Result<std::unique_ptr<audio::WritableFile>> create(const QString& path) override
    {
        Result<std::unique_ptr<audio::WritableFile>> file = TakeFiles::create(path);
        if (!file)
            return file;
        return std::unique_ptr<audio::WritableFile>(std::make_unique<Limited>(std::move(file.value()), budget));
    }
    Result<void> writeAtomically(const QString& path, const QByteArray& bytes) override
    {
        if (budget < bytes.size())
            return fail("the disk is full");
        budget -= bytes.size();
        return TakeFiles::writeAtomically(path, bytes);
    }

private:
    class Limited final : public audio::WritableFile {
    public:
        Limited(std::unique_ptr<audio::WritableFile> inner, qint64& budget) : _inner(std::move(inner)), _budget(budget) { }
        Result<qint64> write(const void* data, qint64 count) override
        {
            // A write over what was written already needs no new room.
            const qint64 growth = std::max<qint64>(_inner->tell() + count - _inner->length(), 0);
            if (growth > _budget) {
                _error = "the disk is full";
                return fail(_error);
            }
            _budget -= growth;
            return _inner->write(data, count);
        }
        qint64 seek(qint64 offset, int whence) override { return _inner->seek(offset, whence); }
        qint64 tell() const override { return _inner->tell(); }
        qint64 length() const override { return _inner->length(); }
        qint64 read(void* data, qint64 count) override { return _inner->read(data, count); }
        Result<void> sync() override { return _inner->sync(); }
        Result<void> close() override { return _inner->close(); }
        QString lastError() const override { return _error.isEmpty() ? _inner->lastError() : _error; }

    private:
        std::unique_ptr<audio::WritableFile> _inner;
        qint64& _budget;
        QString _error;
    };
};

// Listens back to the take for `ms` of virtual time and gives what the device played (its left
// channel); the device renders as before afterwards.
std::vector<float> listenBack(RecorderSession& s, const Take& take, qint64 ms)
{
    std::vector<float> heard;
    s.scheduler.setRenderHook([&](qint64 from, qint64 to) {
        const auto frames = s.device->render(int((to - from) * kRecorderRate / 1000));
        for (size_t i = 0; i < frames.size(); i += 2)
            heard.push_back(frames[i]);
    });
    EXPECT_TRUE(s.inVirtualTime(s.takes->listen(take.id)).ok());
    EXPECT_TRUE(s.takes->isListening());
    s.scheduler.advance(ms);
    EXPECT_FALSE(s.takes->isListening());
    s.scheduler.setRenderHook([&s](qint64 from, qint64 to) {
        if (s.device->isStarted())
            s.device->render(int((to - from) * kRecorderRate / 1000));
    });
    return heard;
}

// The first frame that is not silent.
qint64 firstSound(const std::vector<float>& heard)
{
    qint64 start = 0;
    while (start < qint64(heard.size()) && heard[size_t(start)] == 0.0f)
        ++start;
    return start;
}

} // namespace

TEST(Takes, ATakeLinesUpWithItsAccompanimentAndComesBackAfterARestart)
{
    RecorderSession s(kRoundTrip);
    s.preferences.setText(PreferenceKeys::sessionName, "Evening_run_May_6,_2024_14_03");
    s.start({ { "a", 2000 } });
    calibrate(s);
    recordSection(s, 2500);
    ASSERT_FALSE(s.playlist->transport().isPlaying());
    ASSERT_EQ(s.takes->takes().size(), 1) << s.takes->message().toStdString();
    const Take take = s.takes->takes().first();
    EXPECT_TRUE(take.complete);
    EXPECT_FALSE(take.interruption.has_value());
    EXPECT_EQ(take.sectionKey, "a");
    EXPECT_EQ(take.tempo, 60);
    EXPECT_EQ(take.latencyFrames, kRoundTrip);
    EXPECT_EQ(take.latencySource, "loopback");
    EXPECT_EQ(take.sessionName.value_or(QString()), "Evening_run_May_6,_2024_14_03");
    EXPECT_TRUE(take.name.startsWith("a \u00b7 60 bpm \u00b7 ")) << take.name.toStdString();
    // The last section stops 100 ms before its end; the take ends there too.
    EXPECT_NEAR(double(take.frames), 1900.0 * kRecorderRate / 1000, 2.0 * 256);

    // Aligned to the frame: the take is the recording itself at shift 0, and at no other shift.
    const std::vector<float> recorded = readMono(s.store.audioPath(take));
    ASSERT_EQ(qint64(recorded.size()), take.frames);
    const std::vector<float>& accompaniment = s.recordings["a"];
    const float atZero = worstDifference(recorded, accompaniment, 0);
    EXPECT_LE(atZero, kTakeRounding);
    EXPECT_GT(worstDifference(recorded, accompaniment, 1), 0.01f);
    EXPECT_GT(worstDifference(recorded, accompaniment, -1), 0.01f);
    std::printf("{\"name\": \"take_alignment_error_frames\", \"value\": 0, \"worst_sample_difference\": %.3g}\n", atZero);

    // Listening back: the take and the recording start on one frame, so the output is twice it.
    const qint64 begin = s.engine->frameClock();
    const std::vector<float> heard = listenBack(s, take, 2500);
    qint64 start = firstSound(heard);
    ASSERT_LT(start, qint64(heard.size()));
    // The heard sum begins where the first sample that is not silent lies.
    qint64 lead = 0;
    while (lead < take.frames && accompaniment[size_t(lead)] + recorded[size_t(lead)] == 0.0f)
        ++lead;
    start -= lead;
    ASSERT_GE(start, 0);
    float worst = 0.0f;
    for (qint64 k = 0; k < take.frames; ++k)
        worst = std::max(worst, std::abs(heard[size_t(start + k)] - (accompaniment[size_t(k)] + recorded[size_t(k)])));
    EXPECT_LE(worst, 1e-5f) << "listening began at frame " << begin + start;

    // The export is the sum of the two, within the rounding of the file.
    struct Format {
        audio::MixFormat format;
        const char* name;
        float rounding;
    };
    for (const Format& f : { Format { audio::MixFormat::Wav, "mix.wav", 1e-6f }, Format { audio::MixFormat::Flac, "mix.flac", 2 * kTakeRounding } }) {
        SCOPED_TRACE(f.name);
        const QString path = s.folder.path() + "/" + f.name;
        const Result<qint64> exported = s.inVirtualTime(s.takes->exportMix(take.id, path, f.format));
        ASSERT_TRUE(exported.ok()) << exported.error().toStdString();
        const std::vector<float> mix = readMono(path);
        ASSERT_GE(qint64(mix.size()), qint64(accompaniment.size()));
        float mixWorst = 0.0f;
        for (qint64 k = 0; k < qint64(accompaniment.size()); ++k) {
            const float sum = accompaniment[size_t(k)] + (k < take.frames ? recorded[size_t(k)] : 0.0f);
            mixWorst = std::max(mixWorst, std::abs(mix[size_t(k)] - sum));
        }
        EXPECT_LE(mixWorst, f.rounding);
    }

    // Renamed and starred, and found again by a new holder over the same folder.
    ASSERT_TRUE(s.inVirtualTime(s.takes->rename(take.id, "  First try  ")).ok());
    ASSERT_TRUE(s.inVirtualTime(s.takes->setStarred(take.id, true)).ok());
    RecorderSession restarted(kRoundTrip, std::make_shared<TakeFiles>(), s.root);
    restarted.start({ { "a", 2000 } });
    ASSERT_EQ(restarted.takes->takesOfSection("a").size(), 1);
    const Take found = restarted.takes->takesOfSection("a").first();
    EXPECT_EQ(found.name, "First try");
    EXPECT_TRUE(found.starred);
    EXPECT_EQ(found.frames, take.frames);
    EXPECT_EQ(found.accompaniment, take.accompaniment);
    EXPECT_EQ(restarted.takes->takesOfSession("Evening_run_May_6,_2024_14_03").size(), 1);
    ASSERT_TRUE(restarted.inVirtualTime(restarted.takes->remove(found.id)).ok());
    EXPECT_TRUE(restarted.takes->takes().isEmpty());
    EXPECT_FALSE(QFile::exists(restarted.store.audioPath(found)));
}

TEST(Takes, OnePlayOfASectionIsOneTake)
{
    RecorderSession s(kRoundTrip);
    s.start({ { "a", 1000, 700, true }, { "b", 1000 } });
    calibrate(s);
    recordSection(s, 2500);
    // "a" continues into "b" at its marker: its take ends where "b" begins.
    ASSERT_EQ(s.takes->takes().size(), 2) << s.takes->message().toStdString();
    const Take b = s.takes->takesOfSection("b").first();
    const Take a = s.takes->takesOfSection("a").first();
    EXPECT_NEAR(double(a.frames), 700.0 * kRecorderRate / 1000, 256.0);
    // Once the tail of "a" has ended (300 ms into "b"), "b"'s take is its recording alone.
    std::vector<float> takeB = readMono(s.store.audioPath(b));
    std::vector<float> recordingB = s.recordings["b"];
    const qint64 tail = 300 * kRecorderRate / 1000;
    ASSERT_GT(qint64(takeB.size()), tail);
    takeB.erase(takeB.begin(), takeB.begin() + tail);
    recordingB.erase(recordingB.begin(), recordingB.begin() + tail);
    EXPECT_LE(worstDifference(takeB, recordingB, 0), kTakeRounding);
}

TEST(Takes, ALostInputKeepsWhatWasRecorded)
{
    RecorderSession s(kRoundTrip);
    s.start({ { "a", 3000 } });
    calibrate(s);
    recordSection(s, 1000);
    ASSERT_TRUE(s.takes->recordingTake().has_value());
    s.device->loseInput("unplugged");
    s.scheduler.advance(500);
    ASSERT_EQ(s.takes->takes().size(), 1);
    const Take take = s.takes->takes().first();
    EXPECT_EQ(take.interruption.value_or(QString()), "the input device was lost");
    EXPECT_NEAR(double(take.frames), 1000.0 * kRecorderRate / 1000 - kRoundTrip, 2.0 * 256);
    EXPECT_TRUE(s.takes->message().contains("the input device was lost")) << s.takes->message().toStdString();
    EXPECT_TRUE(s.engine->deviceNotice().contains("unplugged")) << s.engine->deviceNotice().toStdString();
    // The file holds every frame the record counts, and they are the recording's.
    const std::vector<float> recorded = readMono(s.store.audioPath(take));
    EXPECT_EQ(qint64(recorded.size()), take.frames);
    EXPECT_LE(worstDifference(recorded, s.recordings["a"], 0), kTakeRounding);
    // The playing goes on; the next section start records nothing and says why.
    EXPECT_TRUE(s.playlist->transport().isPlaying());
    EXPECT_FALSE(s.takes->canRecord());
}

TEST(Takes, AFullDiskKeepsTheEarlierTakes)
{
    auto disk = std::make_shared<FillingDisk>();
    RecorderSession s(kRoundTrip, disk);
    s.start({ { "a", 3000 } });
    calibrate(s);
    recordSection(s, 3500);
    ASSERT_EQ(s.takes->takes().size(), 1);
    const Take first = s.takes->takes().first();
    // Room for a second or so more of FLAC noise, then none.
    disk->budget = 60000;
    recordSection(s, 3500);
    ASSERT_TRUE(s.takes->message().contains("the disk is full")) << s.takes->message().toStdString();

    RecorderSession restarted(kRoundTrip, std::make_shared<TakeFiles>(), s.root);
    restarted.start({ { "a", 3000 } });
    const QList<Take> takes = restarted.takes->takesOfSection("a");
    ASSERT_FALSE(takes.isEmpty());
    const Take kept = takes.last();
    EXPECT_EQ(kept.id, first.id);
    EXPECT_EQ(kept.frames, first.frames);
    EXPECT_EQ(qint64(readMono(restarted.store.audioPath(kept)).size()), first.frames);
    // The take cut short, where its record could be written, is valid up to its last block.
    for (const Take& take : takes) {
        const std::vector<float> frames = readMono(restarted.store.audioPath(take));
        EXPECT_EQ(qint64(frames.size()), take.frames) << take.id.toStdString();
        EXPECT_LE(worstDifference(frames, s.recordings["a"], 0), kTakeRounding) << take.id.toStdString();
    }
}

TEST(Takes, ATakeCutShortByACrashIsCompletedFromItsAudio)
{
    RecorderSession s(kRoundTrip);
    s.start({ { "a", 3000 } });
    Take draft;
    draft.scoreId = "score-1";
    draft.sectionKey = "a";
    draft.sectionName = "a";
    draft.tempo = 60;
    draft.recordedAt = QDateTime::currentDateTime();
    draft.name = defaultTakeName("a", 60, draft.recordedAt);
    draft.sampleRate = kRecorderRate;
    draft.channels = 1;
    Result<TakeStore::Created> created = s.store.create(draft);
    ASSERT_TRUE(created.ok()) << created.error().toStdString();
    const Take take = created->take;
    created->audio.reset();
    // What a crash leaves: the bytes on disk while the writer was still open. They are copied
    // aside before the writer closes.
    const QString writing = s.folder.path() + "/writing.flac";
    auto file = audio::createWritableFile(writing);
    ASSERT_TRUE(file.ok());
    auto writer = audio::FlacTakeWriter::open(std::move(file.value()), kRecorderRate, 1);
    ASSERT_TRUE(writer.ok());
    const std::vector<float>& noise = s.recordings["a"];
    ASSERT_TRUE((*writer)->write(noise.data(), 60000).ok());
    QFile::remove(s.store.audioPath(take));
    ASSERT_TRUE(QFile::copy(writing, s.store.audioPath(take)));
    ASSERT_TRUE((*writer)->finish().ok());

    ASSERT_TRUE(s.inVirtualTime([](TakesProvider& takes) -> QCoro::Task<bool> {
        co_await takes.loadTakes("score-1");
        co_return true;
    }(*s.takes)));
    ASSERT_EQ(s.takes->takes().size(), 1);
    const Take recovered = s.takes->takes().first();
    EXPECT_TRUE(recovered.complete);
    EXPECT_EQ(recovered.interruption.value_or(QString()), "the program stopped");
    // Whole FLAC blocks of 4096 frames, up to the last one written.
    EXPECT_GT(recovered.frames, 0);
    EXPECT_LE(recovered.frames, 60000);
    EXPECT_GE(recovered.frames, 60000 - 4096);
    const std::vector<float> frames = readMono(s.store.audioPath(recovered));
    EXPECT_EQ(qint64(frames.size()), recovered.frames);
    EXPECT_LE(worstDifference(frames, noise, 0), kTakeRounding);
}

namespace {

// The first frame at or after `from` that is not silent, after a silence of at least `gap`.
qint64 onsetAfterSilence(const std::vector<float>& heard, qint64 from, qint64 gap)
{
    qint64 silent = 0;
    for (qint64 i = from; i < qint64(heard.size()); ++i) {
        if (heard[size_t(i)] == 0.0f) {
            ++silent;
        } else {
            if (silent >= gap)
                return i;
            silent = 0;
        }
    }
    return -1;
}

} // namespace

// A/B: the second take of a section comes back at half the level (the input turned down), so the
// output says which take is heard; a switch lands on the same place, take and accompaniment
// together to the frame.
TEST(Takes, ABSwitchesBetweenTwoTakesOfASectionAtTheSamePlace)
{
    RecorderSession s(kRoundTrip);
    s.start({ { "a", 3000 }, { "b", 3000 } });
    calibrate(s);
    recordSection(s, 3200);
    s.playlist->stop();
    s.scheduler.advance(100);
    s.device->setSimulatedInput(audio::SimulatedInput { kRoundTrip, -20.0 * std::log10(2.0), std::nullopt });
    recordSection(s, 3200);
    s.playlist->stop();
    s.scheduler.advance(100);
    const QList<Take> takes = s.takes->takesOfSection("a");
    ASSERT_EQ(takes.size(), 2) << s.takes->message().toStdString();
    const Take half = takes.at(0);
    const Take full = takes.at(1);
    const std::vector<float>& accompaniment = s.recordings["a"];

    std::vector<float> heard;
    s.scheduler.setRenderHook([&](qint64 from, qint64 to) {
        const auto frames = s.device->render(int((to - from) * kRecorderRate / 1000));
        for (size_t i = 0; i < frames.size(); i += 2)
            heard.push_back(frames[i]);
    });
    // Not while nothing is heard.
    EXPECT_FALSE(s.inVirtualTime(s.takes->compareWith(half.id)).ok());
    ASSERT_TRUE(s.inVirtualTime(s.takes->listen(full.id)).ok());
    s.scheduler.advance(800);

    struct Switch {
        const char* what;
        std::function<QCoro::Task<Result<void>>()> run;
        QString heardAfter;
        float level;
    };
    const Switch switches[] = {
        { "A to B", [&] { return s.takes->compareWith(half.id); }, half.id, 1.5f },
        { "B back to A", [&] { return s.takes->switchComparison(); }, full.id, 2.0f },
    };
    for (const Switch& sw : switches) {
        SCOPED_TRACE(sw.what);
        const qint64 place = s.takes->listeningPosition().count() * kRecorderRate / 1000;
        ASSERT_GT(place, 0);
        const qint64 before = qint64(heard.size());
        ASSERT_TRUE(s.inVirtualTime(sw.run()).ok());
        EXPECT_EQ(s.takes->listeningTo(), sw.heardAfter);
        ASSERT_TRUE(s.takes->comparison().has_value());
        EXPECT_EQ(s.takes->comparison()->heard, sw.heardAfter);
        s.scheduler.advance(600);
        const qint64 onset = onsetAfterSilence(heard, before, 512);
        ASSERT_GE(onset, 0);
        // Past the voices' fade-in, the output is the accompaniment and the take at the place
        // left, on one frame.
        float worst = 0.0f;
        for (qint64 j = 512; j < 12000; ++j)
            worst = std::max(worst, std::abs(heard[size_t(onset + j)] - sw.level * accompaniment[size_t(place + j)]));
        EXPECT_LE(worst, 1e-5f);
    }
    EXPECT_EQ(s.takes->comparison()->a, full.id);
    EXPECT_EQ(s.takes->comparison()->b, half.id);

    // Takes of different sections are not compared; a take of the pair removed ends the pair.
    recordSection(s, 0);
    s.playlist->skipToNextSection();
    s.scheduler.advance(3500);
    ASSERT_EQ(s.takes->takesOfSection("b").size(), 1);
    ASSERT_TRUE(s.inVirtualTime(s.takes->listen(full.id)).ok());
    EXPECT_FALSE(s.inVirtualTime(s.takes->compareWith(s.takes->takesOfSection("b").first().id)).ok());
    ASSERT_TRUE(s.inVirtualTime(s.takes->remove(half.id)).ok());
    EXPECT_FALSE(s.takes->comparison().has_value());
}

TEST(Takes, ATakeAtAnotherTuningIsHeardBackWithTheOrchestraAsItSounded)
{
    RecorderSession s(kRoundTrip);
    s.start({ { "a", 2000 } });
    calibrate(s);
    s.playlist->setTuning(Tuning { 442 });
    EXPECT_EQ(s.playlist->transport().duration().count(), 2000 * 440 / 442);
    recordSection(s, 2500);
    ASSERT_EQ(s.takes->takes().size(), 1) << s.takes->message().toStdString();
    const Take take = s.takes->takes().first();
    EXPECT_EQ(take.accompaniment.tuningHz, 442);
    EXPECT_EQ(take.tempo, 60);
    EXPECT_EQ(Take::fromJson(take.toJson()).value().accompaniment.tuningHz, 442);
    // The last section stops 100 ms before its end as heard (440/442 of the recording's), and
    // the take ends the round trip later.
    EXPECT_NEAR(double(take.frames), double((2000 * 440 / 442 - 100) * kRecorderRate / 1000 + kRoundTrip), 2.0 * 256);

    // The take is the orchestra as it sounded; played back together at its tuning, the two are
    // one signal twice over, to the frame.
    const std::vector<float> recorded = readMono(s.store.audioPath(take));
    const std::vector<float> heard = listenBack(s, take, 2500);
    qint64 start = firstSound(heard);
    qint64 lead = 0;
    while (lead < take.frames && recorded[size_t(lead)] == 0.0f)
        ++lead;
    start -= lead;
    ASSERT_GE(start, 0);
    ASSERT_LE(start + take.frames, qint64(heard.size()));
    float worst = 0.0f;
    for (qint64 k = 0; k < take.frames; ++k)
        worst = std::max(worst, std::abs(heard[size_t(start + k)] - 2.0f * recorded[size_t(k)]));
    EXPECT_LE(worst, 2 * kTakeRounding);
}

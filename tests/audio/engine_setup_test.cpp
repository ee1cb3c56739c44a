// Starting the engine: the null device where there is no output, settings, and asset names.
#include "audio_fixtures.h"

#include "audio/asset_path.h"
#include "audio/null_device.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace quorvel::audio::test {
namespace {

// Hardware that is not there, as on a machine without a sound card.
class MissingHardware final : public AudioDevice {
public:
    Kind kind() const override { return Kind::Hardware; }
    QString name() const override { return QStringLiteral("missing"); }
    // The log test below looks for this exact text in the engine's line, so the two have to change
    // together.
    Result<void> start(const EngineSettings&, RenderFunction) override { return fail("no output device"); }
    void stop() override { }
};

TEST(AudioSetup, TheNullDeviceTakesOverWhenThereIsNoOutput)
{
    AudioEngine engine(std::make_unique<MissingHardware>());
    EXPECT_FALSE(engine.isInitialized());
    const auto started = engine.init();
    ASSERT_TRUE(started.ok()) << started.error().toStdString();
    EXPECT_TRUE(engine.isInitialized());
    EXPECT_EQ(engine.device()->kind(), AudioDevice::Kind::Null);
    // The window is told too, not only the log.
    EXPECT_EQ(engine.deviceNotice(), "There is no sound output (no output device): nothing can be heard.");
    EXPECT_EQ(engine.settings().sampleRate, 48000);
    EXPECT_EQ(engine.settings().bufferFrames, 256);
    // A second init keeps the running output.
    EXPECT_TRUE(engine.init({ 44100, 512 }).ok());
    EXPECT_EQ(engine.settings().sampleRate, 48000);
}

// Collects the engine's log lines, and whatever is written to the process's standard error, for
// as long as it lives.
class CapturedOutput {
public:
    CapturedOutput()
    {
        // Text still buffered from before the capture would otherwise end up in the temporary
        // file.
        std::fflush(stderr);
        _file = std::tmpfile();
        // dup2 closes the old target of descriptor 2, so this copy is the only way back to the
        // real standard error.
        _saved = dup(STDERR_FILENO);
        // Redirecting the descriptor itself also catches C libraries that write without going
        // through Qt.
        dup2(fileno(_file), STDERR_FILENO);
        // The list is shared by all captures in the process, so lines from an earlier one have to
        // go.
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and has to
        // reach the list through the static lines(). Messages of other categories are dropped
        // during the capture and do not count as standard error output.
        _previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QByteArray(context.category) == "quorvel.audio")
                lines() << text;
        });
    }
    ~CapturedOutput() { restore(); }

    // Ends the capture and returns what reached standard error.
    QByteArray restore()
    {
        // The value -1 marks a capture that has ended. The destructor may therefore run after an
        // explicit restore() without closing the descriptor or the file twice.
        if (_saved < 0)
            return _stderr;
        qInstallMessageHandler(_previous);
        // This has to come before descriptor 2 is switched back, or buffered text would go to the
        // terminal and be missing from the result.
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
        _saved = -1;
        // Writing left the shared file offset at the end, so reading has to start again from the
        // beginning.
        std::rewind(_file);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, _file)) > 0;)
            _stderr.append(buffer, qsizetype(n));
        std::fclose(_file);
        return _stderr;
    }
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    std::FILE* _file = nullptr;
    int _saved = -1;
    QtMessageHandler _previous = nullptr;
    QByteArray _stderr;
};

TEST(AudioSetup, TheChoiceOfOutputIsOneLogLineThatSaysWhy)
{
    struct Case {
        const char* name;
        // A factory, because the engine takes ownership of the device it is given.
        std::function<std::unique_ptr<AudioDevice>()> device;
        QStringList words;
    };
    const Case cases[] = {
        { "no hardware", [] { return std::make_unique<MissingHardware>(); }, { "null", "no output device", "48000 Hz" } },
        { "a device given by the caller", [] { return std::make_unique<ManualDevice>(); }, { "manual", "given", "48000 Hz" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedOutput captured;
        AudioEngine engine(c.device());
        ASSERT_TRUE(engine.init().ok());
        // The engine is still alive here, so whatever it logs while closing is not counted.
        captured.restore();
        const QStringList lines = CapturedOutput::lines();
        ASSERT_EQ(lines.size(), 1) << lines.join(" | ").toStdString();
        for (const QString& word : c.words)
            EXPECT_TRUE(lines.front().contains(word)) << lines.front().toStdString();
    }
}

TEST(AudioSetup, TheDefaultOutputIsProbedQuietly)
{
    // Without a sound card the sound libraries have much to say while the output is looked for;
    // none of it reaches the terminal, and the engine says in one line what it chose.
    CapturedOutput captured;
    {
        // The inner block destroys the engine before restore(), so its shutdown has to be quiet as
        // well. Which device it picked is not checked, so the test holds with or without a sound
        // card.
        AudioEngine engine;
        ASSERT_TRUE(engine.init().ok());
    }
    const QByteArray written = captured.restore();
    EXPECT_TRUE(written.isEmpty()) << written.left(2000).toStdString();
    const QStringList lines = CapturedOutput::lines();
    EXPECT_EQ(lines.size(), 1) << lines.join(" | ").toStdString();
}

TEST(AudioSetup, SettingsOutsideTheSupportedRangeAreRefused)
{
    // Each pair breaks one limit only: 1000 Hz with a normal block, then a normal rate with a
    // block of one frame.
    for (const EngineSettings settings : { EngineSettings { 1000, 256 }, EngineSettings { 48000, 1 } }) {
        AudioEngine engine(std::make_unique<ManualDevice>());
        EXPECT_FALSE(engine.init(settings).ok());
        // Refused settings do not lead to the null device; the engine stays unstarted.
        EXPECT_FALSE(engine.isInitialized());
    }
}

TEST(AudioSetup, AssetNamesStayInsideTheAssetsFolder)
{
    // The expected paths below are built on this folder. The test creates nothing in it.
    qputenv("QUORVEL_ASSETS_DIR", "/opt/quorvel/assets");
    struct Case {
        const char* name;
        const char* expected; // empty when refused
    };
    const Case cases[] = {
        { "assets/audio/metronome_click.wav", "/opt/quorvel/assets/audio/metronome_click.wav" },
        { "audio/metronome_bell.wav", "/opt/quorvel/assets/audio/metronome_bell.wav" },
        { "assets/../../etc/passwd", "" },
        { "../secret.wav", "" },
        { "/etc/passwd", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resolved = resolveAsset(c.name);
        // An empty expected string stands for a refusal: "../secret.wav" has one, so its result
        // must not be ok.
        EXPECT_EQ(resolved.ok(), *c.expected != '\0');
        if (resolved.ok()) {
            EXPECT_EQ(*resolved, QString(c.expected));
        }
    }
    // Later tests in the same process would otherwise see the variable, and the next check needs
    // the default folder.
    qunsetenv("QUORVEL_ASSETS_DIR");
    EXPECT_TRUE(assetsFolder().endsWith("/assets"));
}

TEST(AudioSetup, AssetsLoadFromTheAssetsFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("audio");
    QFile file(dir.filePath("audio/metronome_click.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wavBytes(constant(441, 0.5f), 44100));
    file.close();
    qputenv("QUORVEL_ASSETS_DIR", dir.path().toUtf8());
    ManualEngine e;
    const auto click = finish(e.engine->loadAsset("assets/audio/metronome_click.wav"));
    // Cleared before the first assertion on the result, since a failing ASSERT leaves the test at
    // once and would keep the variable set.
    qunsetenv("QUORVEL_ASSETS_DIR");
    ASSERT_TRUE(click.ok()) << click.error().toStdString();
    // The length stays in the file's own frames although the engine runs at 48000 Hz: 441 / 44100
    // s is 10 ms.
    EXPECT_EQ(e.engine->length(*click)->frames, 441);
    EXPECT_EQ(e.engine->length(*click)->duration(), std::chrono::milliseconds(10));
}

TEST(AudioSetup, ALoadThatOutlivesTheEngineFailsQuietly)
{
    // The program may close while a recording decodes on a pool thread; the load then ends as
    // a failure instead of registering its sound with an engine that is gone.
    QTemporaryDir dir;
    QFile file(dir.filePath("long.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wavBytes(constant(kRate * 2, 0.25f), kRate));
    file.close();
    struct Case {
        const char* how;
        std::function<QCoro::Task<Result<SourceHandle>>(AudioEngine&)> load;
    };
    const QByteArray bytes = wavBytes(constant(kRate, 0.25f), 44100);
    const Case cases[] = {
        { "file", [&](AudioEngine& engine) { return engine.loadFile(file.fileName()); } },
        { "memory", [&](AudioEngine& engine) { return engine.loadMemory(bytes); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto e = std::make_unique<ManualEngine>();
        // The task is held unfinished here. Finishing it before the reset would test an ordinary
        // load.
        auto loading = c.load(*e->engine);
        e.reset();
        const auto loaded = finish(std::move(loading));
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error(), QStringLiteral("the audio engine closed"));
    }
}

} // namespace
} // namespace quorvel::audio::test

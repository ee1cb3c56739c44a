// Starting the engine: the null device where there is no output, settings, and asset names.
#include "audio_fixtures.h"

#include "audio/asset_path.h"
#include "audio/null_device.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>


namespace quorvel::audio::test {
namespace {

// Hardware that is not there, as on a machine without a sound card.
class MissingHardware final : public AudioDevice {
public:
    Kind kind() const override { return Kind::Hardware; }
    QString name() const override { return QStringLiteral("missing"); }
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
    EXPECT_EQ(engine.settings().sampleRate, 48000);
    EXPECT_EQ(engine.settings().bufferFrames, 256);
    // A second init keeps the running output.
    EXPECT_TRUE(engine.init({ 44100, 512 }).ok());
    EXPECT_EQ(engine.settings().sampleRate, 48000);
}

TEST(AudioSetup, SettingsOutsideTheSupportedRangeAreRefused)
{
    for (const EngineSettings settings : { EngineSettings { 1000, 256 }, EngineSettings { 48000, 1 } }) {
        AudioEngine engine(std::make_unique<ManualDevice>());
        EXPECT_FALSE(engine.init(settings).ok());
        EXPECT_FALSE(engine.isInitialized());
    }
}

TEST(AudioSetup, VisualisationSettingsAreKept)
{
    ManualEngine e;
    e.engine->setVisualizationEnabled(true);
    e.engine->setFftSmoothing(0.93f);
    EXPECT_TRUE(e.engine->visualizationEnabled());
    EXPECT_FLOAT_EQ(e.engine->fftSmoothing(), 0.93f);
}

TEST(AudioSetup, AssetNamesStayInsideTheAssetsFolder)
{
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
        EXPECT_EQ(resolved.ok(), *c.expected != '\0');
        if (resolved.ok()) {
            EXPECT_EQ(*resolved, QString(c.expected));
        }
    }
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
    qunsetenv("QUORVEL_ASSETS_DIR");
    ASSERT_TRUE(click.ok()) << click.error().toStdString();
    EXPECT_EQ(e.engine->length(*click)->frames, 441);
    EXPECT_EQ(e.engine->length(*click)->duration(), std::chrono::milliseconds(10));
}

} // namespace
} // namespace quorvel::audio::test

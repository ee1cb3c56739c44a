// The recorder's whole road as a musician takes it, mouse and keys mixed, on the manual device
// whose input brings the output back 480 frames (10 ms) later at half the level, as a speaker
// heard by a microphone: the tap-along in the preferences with no loopback (tapped 10 ms after
// each click, the delay of that device), a section recorded against the demo orchestra with R
// and Enter and stopped with Space, then the takes panel: listening back, and the mix exported
// at both ends of the balance. What is heard while listening is the export to the sample, and
// the take alone is the orchestra alone at half the level on the same frames: the take lines up
// with the orchestra to the frame.
#include "support/practice_fixture.h"
#include "support/sound_file.h"

#include "components/filled_button.h"
#include "components/message_bar.h"
#include "components/outlined_button.h"
#include "components/practice/listen_back_card.h"
#include "components/practice/recorder_controls.h"
#include "components/practice/take_row.h"
#include "components/practice/takes_panel.h"
#include "components/preferences/audio_page.h"
#include "components/preferences/latency_calibration_form.h"
#include "components/preferences/preferences_dialog.h"
#include "components/tick_slider.h"
#include "providers/recorder/audio_setup_provider.h"
#include "providers/recorder/takes_provider.h"

#include <QPointer>

#include <cmath>

namespace quorvel::test {
namespace {

constexpr qint64 kRoundTrip = 480;

qsizetype firstSound(const std::vector<float>& frames, qsizetype from = 0)
{
    for (qsizetype i = from; i < qsizetype(frames.size()); ++i) {
        if (frames[size_t(i)] != 0.0f)
            return i;
    }
    return -1;
}

class RecorderJourney : public PracticeFixture {
protected:
    void SetUp() override
    {
        simulatedInput = audio::SimulatedInput { kRoundTrip, -20.0 * std::log10(2.0), std::nullopt };
        start();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
        // What the device plays, as the input hears it, kept while `listening` is set.
        scheduler->setRenderHook([this](qint64 from, qint64 to) {
            if (!manual->isStarted())
                return;
            const int rate = app->audioEngine().sampleRate();
            const auto frames = manual->render(int(to * rate / 1000 - from * rate / 1000));
            for (size_t i = 0; i < frames.size(); i += 2) {
                heardPeak = std::max(heardPeak, std::abs(frames[i]));
                if (keeping)
                    kept.push_back(0.5f * (frames[i] + frames[i + 1]));
            }
        });
    }

    void click(QWidget* widget, std::optional<QPoint> at = std::nullopt)
    {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString() << " is not shown";
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
        finishAnimations();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(app->window().windowHandle(), key, modifiers);
        finishAnimations();
    }

    // Exports the take's mix at the balance the slider is clicked to.
    std::vector<float> exportAt(TakesPanel* panel, TakeRow* row, std::optional<int> sliderX, const QString& name)
    {
        TickSlider* balance = panel->listenBack()->balanceSlider();
        if (sliderX)
            click(balance, QPoint(*sliderX, balance->height() / 2));
        const QString path = documents.filePath(name);
        folderPicker->fileAnswer = path;
        click(row->exportButton());
        MessageBar* bar = MessageBar::of(panel);
        waitFor([&] { return bar && bar->isShowing() && bar->text().endsWith(name); }, "the export");
        bar->dismiss();
        return readFrames(path, Channels::mean);
    }

    bool keeping = false;
    std::vector<float> kept;
};

TEST_F(RecorderJourney, TapAlongThenRecordASectionAndListenBackInSync)
{
    AudioSetupProvider& setup = context().audioSetup;
    TakesProvider& takes = context().takes;

    // Preferences with Control+Comma, the Audio page with the mouse, and the tap-along with T
    // and the Tap button, 10 ms after each click.
    press(Qt::Key_Comma, Qt::ControlModifier);
    // The dialog is deleted once it is closed.
    QPointer<PreferencesDialog> dialog = app->window().findChild<PreferencesDialog*>();
    ASSERT_TRUE(dialog);
    click(dialog->findChild<FilledButton*>(QStringLiteral("topic_audioPage")));
    auto* page = qobject_cast<AudioPage*>(dialog->currentPage());
    ASSERT_TRUE(page);
    LatencyCalibrationForm* form = page->calibration();
    click(form->tapAlongButton());
    waitFor([&] { return setup.isTapping(); }, "the tap-along's start");
    qint64 elapsed = 0;
    for (int n = 0; n < tap_along::kClicks; ++n) {
        const qint64 at = qint64(n + 1) * tap_along::kIntervalMs + 10;
        advance(at - elapsed);
        elapsed = at;
        if (n < tap_along::kCountIn)
            continue;
        if (n % 3 == 0)
            QTest::mouseClick(form->tapButton(), Qt::LeftButton);
        else
            QTest::keyClick(dialog, Qt::Key_T);
    }
    while (setup.isTapping())
        advance(tap_along::kIntervalMs);
    EXPECT_TRUE(form->tapAlongText().startsWith("Taps follow the clicks by 10.0 ms")) << form->tapAlongText().toStdString();
    EXPECT_TRUE(form->recordingLatencyText().contains("10.0 ms: your tap-along")) << form->recordingLatencyText().toStdString();
    click(dialog->findChild<OutlinedButton*>(QStringLiteral("closePreferences")));
    EXPECT_TRUE(!dialog || !dialog->isVisible());

    // A section recorded against the orchestra: R, Enter, four seconds and a little, Space.
    startSession();
    playlist().setGlobalVolume(0.5);
    RecorderControls* recorder = find<RecorderControls>();
    ASSERT_TRUE(recorder);
    press(Qt::Key_R);
    EXPECT_EQ(recorder->indicator()->text(), "Armed");
    press(Qt::Key_Return);
    EXPECT_GT(heard(4200), 1e-2f);
    EXPECT_EQ(recorder->indicator()->text(), "REC  A  0:04");
    press(Qt::Key_Space);
    advance(300);
    const QString section = playlist().playlist().current().sectionKey.value_or(QString());
    ASSERT_EQ(takes.takesOfSection(section).size(), 1) << takes.message().toStdString();
    const Take take = takes.takesOfSection(section).first();
    EXPECT_EQ(take.latencyFrames, kRoundTrip);
    EXPECT_EQ(take.latencySource, "tap-along");
    EXPECT_EQ(recorder->takesButton()->text(), "Takes (1)");

    // Listening back from the takes panel, kept as heard.
    click(recorder->takesButton());
    TakesPanel* panel = screen().takesPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    ASSERT_EQ(panel->rows().size(), 1);
    TakeRow* row = panel->rows().first();
    keeping = true;
    click(row->listenButton());
    waitFor([&] { return takes.isListening(); }, "listening");
    while (takes.isListening())
        advance(500);
    keeping = false;

    const std::vector<float> mix = exportAt(panel, row, std::nullopt, "mix.wav");
    TickSlider* balance = panel->listenBack()->balanceSlider();
    const std::vector<float> takeAlone = exportAt(panel, row, balance->width() - 1, "take.wav");
    const std::vector<float> orchestra = exportAt(panel, row, 0, "orchestra.wav");
    ASSERT_GT(qint64(takeAlone.size()), take.frames);
    ASSERT_EQ(mix.size(), orchestra.size());

    // Heard while listening is the mix, to the sample.
    const qsizetype heardAt = firstSound(kept);
    const qsizetype mixAt = firstSound(mix);
    ASSERT_GE(heardAt, 0);
    ASSERT_GE(mixAt, 0);
    const qsizetype shift = heardAt - mixAt;
    ASSERT_GE(shift, 0);
    float heardWorst = 0.0f;
    for (qsizetype k = 0; k < qsizetype(mix.size()) && shift + k < qsizetype(kept.size()); ++k)
        heardWorst = std::max(heardWorst, std::abs(kept[size_t(shift + k)] - mix[size_t(k)]));
    EXPECT_LE(heardWorst, 1e-5f);

    // The take is the orchestra at half the level on the same frames (past the round trip's
    // silence at its start and its last block), and at no shift beside.
    const auto worstAt = [&](qint64 lag) {
        float worst = 0.0f;
        for (qint64 k = kRoundTrip; k < take.frames - 256; ++k)
            worst = std::max(worst, std::abs(takeAlone[size_t(k)] - 0.5f * orchestra[size_t(k + lag)]));
        return worst;
    };
    float loudest = 0.0f;
    for (qint64 k = kRoundTrip; k < take.frames; ++k)
        loudest = std::max(loudest, std::abs(orchestra[size_t(k)]));
    ASSERT_GT(loudest, 0.05f);
    EXPECT_LE(worstAt(0), 1e-4f);
    EXPECT_GT(worstAt(1), 10 * worstAt(0));
    EXPECT_GT(worstAt(-1), 10 * worstAt(0));
    std::printf("{\"name\": \"journey_take_alignment_error_frames\", \"value\": 0, \"worst_sample_difference\": %.3g, "
                "\"heard_vs_export\": %.3g}\n",
                worstAt(0), heardWorst);
}

} // namespace
} // namespace quorvel::test

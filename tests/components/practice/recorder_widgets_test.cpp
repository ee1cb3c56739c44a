// The recorder's widgets in the whole program, on the real holders, in virtual time on the
// manual device whose simulated input brings the output back 480 frames later at half the
// level: the "Audio" preferences measure the round trip and take a tap-along (keys, the pedal's
// key and the Tap button) that sets the metronome offset; the Record switch and its key record a
// section against the demo orchestra under a red indicator; the takes panel lists the takes,
// stars, renames and deletes them (after a question), listens back with a balance and A/B, and
// exports the mix through the file picker; a lost input is said in the window.
#include "support/practice_fixture.h"

#include "components/filled_button.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/outlined_button.h"
#include "components/practice/listen_back_card.h"
#include "components/practice/player_header.h"
#include "components/practice/recorder_controls.h"
#include "components/practice/take_row.h"
#include "components/progress_line.h"
#include "components/practice/takes_panel.h"
#include "components/preferences/audio_page.h"
#include "components/preferences/latency_calibration_form.h"
#include "components/preferences/preferences_dialog.h"
#include "components/question_dialog.h"
#include "components/tick_slider.h"
#include "components/toggle_switch.h"
#include "providers/recorder/audio_setup_provider.h"
#include "providers/recorder/takes_provider.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace quorvel::test {
namespace {

constexpr qint64 kRoundTrip = 480;

class RecorderWidgetsTest : public PracticeFixture {
protected:
    void SetUp() override
    {
        simulatedInput = audio::SimulatedInput { kRoundTrip, -20.0 * std::log10(2.0), std::nullopt };
        start();
    }

    AudioSetupProvider& setup() const { return context().audioSetup; }
    TakesProvider& takes() const { return context().takes; }

    void click(QWidget* widget, std::optional<QPoint> at = std::nullopt)
    {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString() << " is not shown";
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
        finishAnimations();
    }

    void press(Qt::Key key)
    {
        QTest::keyClick(app->window().windowHandle(), key);
        finishAnimations();
    }

    // The preferences opened with Control+Comma, on the "Audio" page chosen with the mouse.
    AudioPage* openAudioPage()
    {
        QTest::keyClick(&app->window(), Qt::Key_Comma, Qt::ControlModifier);
        finishAnimations();
        auto* dialog = app->window().findChild<PreferencesDialog*>();
        if (!dialog)
            return nullptr;
        click(dialog->findChild<FilledButton*>(QStringLiteral("topic_audioPage")));
        return qobject_cast<AudioPage*>(dialog->currentPage());
    }

    // Runs the tap-along: each of its clicks after the count-in is tapped `lagMs` after it by
    // `tap(n)`; waits for the result.
    void tapAlong(LatencyCalibrationForm* form, qint64 lagMs, const std::function<void(int)>& tap)
    {
        click(form->tapAlongButton());
        waitFor([&] { return setup().isTapping(); }, "the tap-along's start");
        qint64 elapsed = 0;
        for (int click = 0; click < tap_along::kClicks; ++click) {
            const qint64 at = qint64(click + 1) * tap_along::kIntervalMs + lagMs;
            advance(at - elapsed);
            elapsed = at;
            if (click >= tap_along::kCountIn)
                tap(click - tap_along::kCountIn);
        }
        while (setup().isTapping())
            advance(tap_along::kIntervalMs);
    }

    void calibrateInTheHolder()
    {
        const Result<audio::LoopbackResult> measured =
            runStepping(setup().calibrateLoopback(), [this] { scheduler->advance(16); });
        ASSERT_TRUE(measured.ok()) << measured.error().toStdString();
    }

    RecorderControls* recorder() const { return find<RecorderControls>(); }

    // Records one play of the current section of `ms` with the Record switch and Enter, then
    // stops with Space and switches recording off with R.
    void recordATake(qint64 ms)
    {
        if (!takes().isRecordingEnabled())
            click(recorder()->recordSwitch());
        press(Qt::Key_Return);
        advance(ms);
        press(Qt::Key_Space);
        advance(300);
        press(Qt::Key_R);
    }

    TakesPanel* openTakes()
    {
        click(recorder()->takesButton());
        return screen().takesPanel();
    }

    QString currentKey() const { return playlist().playlist().current().sectionKey.value_or(QString()); }
};

TEST_F(RecorderWidgetsTest, TheAudioPageMeasuresTheRoundTripAndTheTapAlongSetsTheMetronomeOffset)
{
    AudioPage* page = openAudioPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->outputList()->itemText(0), "System default");
    EXPECT_EQ(page->inputList()->itemText(0), "System default");
    EXPECT_EQ(page->bufferList()->count(), 4);
    EXPECT_EQ(page->bufferList()->currentText(), "256 frames (5.3 ms)");
    EXPECT_TRUE(page->inUseText().contains("open when a session starts")) << page->inUseText().toStdString();
    // A buffer size chosen is stored and given to the engine.
    page->bufferList()->setFocus();
    QTest::keyClick(page->bufferList(), Qt::Key_Down);
    finishAnimations();
    EXPECT_EQ(setup().choice().bufferFrames, 512);
    EXPECT_EQ(context().preferences.getReal("audioBufferFrames").value_or(0), 512);
    QTest::keyClick(page->bufferList(), Qt::Key_Up);
    finishAnimations();

    LatencyCalibrationForm* form = page->calibration();
    EXPECT_TRUE(form->recordingLatencyText().contains("as the devices report")) << form->recordingLatencyText().toStdString();
    EXPECT_EQ(form->loopbackText(), "Not measured on these devices.");
    click(form->loopbackButton());
    waitFor([&] { return setup().isCalibrating(); }, "the measurement's start");
    EXPECT_TRUE(form->loopbackProgress()->isVisible());
    EXPECT_FALSE(form->loopbackButton()->isEnabled());
    while (setup().isCalibrating())
        advance(50);
    EXPECT_EQ(form->loopbackText(), "Round trip 10.0 ms (480 frames).");
    EXPECT_FALSE(form->loopbackProgress()->isVisible());
    EXPECT_TRUE(form->recordingLatencyText().contains("10.0 ms, the round trip measured with a loopback"))
        << form->recordingLatencyText().toStdString();
    EXPECT_TRUE(page->inUseText().contains("Recording from \u201csimulated input\u201d")) << page->inUseText().toStdString();

    // The tap-along, tapped with T, with Space while the focus is on "Cancel Tap-Along" (which
    // stays unpressed), with the pedal's Page Down and with the Tap button, 25 ms after each click.
    auto* dialog = qobject_cast<QWidget*>(page->window());
    const std::function<void(int)> tapWith = [&](int n) {
        switch (n % 4) {
        case 0:
            QTest::keyClick(dialog, Qt::Key_T);
            break;
        case 1:
            form->tapAlongButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(form->tapAlongButton(), Qt::Key_Space);
            break;
        case 2:
            QTest::keyClick(dialog, Qt::Key_PageDown);
            break;
        default:
            QTest::mouseClick(form->tapButton(), Qt::LeftButton);
            break;
        }
    };
    bool sawProgress = false;
    tapAlong(form, 25, [&](int n) {
        tapWith(n);
        sawProgress = sawProgress || form->tapAlongText().startsWith(QStringLiteral("%1 of 20 taps").arg(n + 1));
    });
    EXPECT_TRUE(sawProgress) << form->tapAlongText().toStdString();
    EXPECT_TRUE(form->tapAlongText().startsWith("Taps follow the clicks by 25.0 ms (20 taps")) << form->tapAlongText().toStdString();
    EXPECT_FALSE(form->tapButton()->isVisible());
    ASSERT_TRUE(dialog->isVisible()) << "a tap closed the dialog";

    // The taps' lag sets the metronome offset: the clicks that much earlier.
    EXPECT_EQ(form->suggestedOffsetMs(), -25);
    ASSERT_TRUE(form->useTapAlongButton()->isVisible());
    EXPECT_EQ(form->useTapAlongButton()->text(), "Use Tap-Along (\u221225 ms)");
    click(form->useTapAlongButton());
    EXPECT_EQ(playlist().metronome().clickOffset().count(), -25);
    EXPECT_EQ(form->offsetText(), "\u221225 ms");
    EXPECT_DOUBLE_EQ(form->offsetSlider()->realValue(), -25.0);
    EXPECT_EQ(context().preferences.getReal("metronomeOffsetMs").value_or(0), -25);
    // The slider moves it too, a millisecond a key.
    form->offsetSlider()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->offsetSlider(), Qt::Key_Right);
    finishAnimations();
    EXPECT_EQ(playlist().metronome().clickOffset().count(), -24);

    // Escape stops a tap-along under way and leaves the dialog open; so does leaving the page.
    click(form->tapAlongButton());
    waitFor([&] { return setup().isTapping(); }, "the second tap-along");
    QTest::keyClick(dialog, Qt::Key_Escape);
    finishAnimations();
    EXPECT_FALSE(setup().isTapping());
    EXPECT_TRUE(dialog->isVisible());
    click(form->tapAlongButton());
    waitFor([&] { return setup().isTapping(); }, "the third tap-along");
    click(dialog->findChild<FilledButton*>(QStringLiteral("topic_storagePage")));
    EXPECT_FALSE(setup().isTapping());
}

TEST_F(RecorderWidgetsTest, TheRecordSwitchAndItsKeyRecordASectionUnderARedIndicator)
{
    startSession();
    calibrateInTheHolder();
    RecorderControls* controls = recorder();
    ASSERT_TRUE(controls);
    EXPECT_FALSE(controls->indicator()->isVisible());
    EXPECT_EQ(controls->takesButton()->text(), "Takes");

    click(controls->recordSwitch());
    EXPECT_TRUE(takes().isRecordingEnabled());
    EXPECT_TRUE(controls->recordSwitch()->isChecked());
    EXPECT_EQ(controls->indicator()->state(), RecordingIndicator::State::armed);
    EXPECT_EQ(controls->indicator()->text(), "Armed");
    EXPECT_FALSE(controls->recordSwitch()->hasFocus()) << "the click took the focus";

    press(Qt::Key_Return);
    EXPECT_GT(heard(2300), 1e-2f);
    ASSERT_TRUE(takes().recordingTake().has_value());
    EXPECT_EQ(controls->indicator()->state(), RecordingIndicator::State::recording);
    EXPECT_EQ(controls->indicator()->text(), "REC  A  0:02");
    press(Qt::Key_Space);
    advance(300);
    EXPECT_FALSE(takes().recordingTake().has_value());
    EXPECT_EQ(controls->indicator()->text(), "Armed");
    ASSERT_EQ(takes().takesOfSection(currentKey()).size(), 1) << takes().message().toStdString();
    EXPECT_EQ(controls->takesButton()->text(), "Takes (1)");
    const Take take = takes().takesOfSection(currentKey()).first();
    EXPECT_EQ(take.latencyFrames, kRoundTrip);
    EXPECT_NEAR(take.seconds(), 2.3, 0.1);

    // R switches it off: the indicator goes.
    press(Qt::Key_R);
    EXPECT_FALSE(takes().isRecordingEnabled());
    EXPECT_FALSE(controls->recordSwitch()->isChecked());
    EXPECT_FALSE(controls->indicator()->isVisible());
}

TEST_F(RecorderWidgetsTest, TheTakesPanelStarsRenamesAndDeletesAfterAQuestion)
{
    startSession();
    calibrateInTheHolder();
    TakesPanel* panel = openTakes();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->subtitleText(), "Section A \u00b7 no takes yet");
    EXPECT_TRUE(panel->emptyText().contains("Switch Record on (R)")) << panel->emptyText().toStdString();
    recordATake(1500);
    recordATake(1000);
    ASSERT_EQ(panel->rows().size(), 2);
    EXPECT_EQ(panel->subtitleText(), "Section A \u00b7 2 takes");
    EXPECT_TRUE(panel->emptyText().isEmpty());
    const QString newest = panel->rows().at(0)->takeId();
    const QString oldest = panel->rows().at(1)->takeId();
    EXPECT_TRUE(panel->rows().at(0)->detailText().contains("96 bpm \u00b7 0:01")) << panel->rows().at(0)->detailText().toStdString();

    // Star and unstar.
    click(panel->row(oldest)->starButton());
    waitFor([&] { return takes().take(oldest)->starred; }, "the star");
    click(panel->row(oldest)->starButton());
    waitFor([&] { return !takes().take(oldest)->starred; }, "the star taken off");

    // Renamed in place: Enter keeps the typed name; Escape keeps the old one.
    click(panel->row(newest)->renameButton());
    TakeRow* row = panel->row(newest);
    ASSERT_TRUE(row->isRenaming());
    EXPECT_TRUE(row->nameEdit()->hasFocus());
    row->nameEdit()->selectAll();
    QTest::keyClicks(row->nameEdit(), "Steadier");
    QTest::keyClick(row->nameEdit(), Qt::Key_Return);
    waitFor([&] { return takes().take(newest)->name == "Steadier"; }, "the new name");
    EXPECT_EQ(panel->row(newest)->nameText(), "Steadier");
    EXPECT_FALSE(panel->row(newest)->isRenaming());
    click(panel->row(newest)->renameButton());
    QTest::keyClicks(panel->row(newest)->nameEdit(), "Nonsense");
    QTest::keyClick(panel->row(newest)->nameEdit(), Qt::Key_Escape);
    finishAnimations();
    EXPECT_FALSE(panel->row(newest)->isRenaming());
    EXPECT_EQ(takes().take(newest)->name, "Steadier");
    // The typing went to the field, not to the player: nothing played, nothing stopped.
    EXPECT_FALSE(playlist().transport().isPlaying());

    // Delete asks first; "Keep" keeps it, "Delete" removes the take and its files.
    const QString audio = app->storage().rootPath() + "/takes/" + takes().take(oldest)->scoreId + "/" + takes().take(oldest)->sectionKey;
    click(panel->row(oldest)->deleteButton());
    QuestionDialog* question = panel->deleteQuestion();
    ASSERT_TRUE(question && question->isVisible());
    EXPECT_EQ(question->title(), "Delete This Take?");
    click(question->answerButton("Keep"));
    EXPECT_EQ(takes().takesOfSection(currentKey()).size(), 2);
    click(panel->row(oldest)->deleteButton());
    click(panel->deleteQuestion()->answerButton("Delete"));
    waitFor([&] { return takes().takesOfSection(currentKey()).size() == 1; }, "the delete");
    ASSERT_EQ(panel->rows().size(), 1);
    EXPECT_EQ(panel->rows().at(0)->takeId(), newest);
    EXPECT_FALSE(QFile::exists(audio + "/" + oldest + ".flac"));
    EXPECT_FALSE(QFile::exists(audio + "/" + oldest + ".json"));

    click(panel->closeButton());
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(RecorderWidgetsTest, ListeningBackWithTheBalanceAndABBetweenTwoTakes)
{
    startSession();
    calibrateInTheHolder();
    recordATake(2500);
    // The second take comes back at a quarter of the level: the two can be told apart.
    manual->setSimulatedInput(audio::SimulatedInput { kRoundTrip, -20.0 * std::log10(4.0), std::nullopt });
    recordATake(2500);
    TakesPanel* panel = openTakes();
    ASSERT_EQ(panel->rows().size(), 2);
    const QString quiet = panel->rows().at(0)->takeId();
    const QString loud = panel->rows().at(1)->takeId();
    ListenBackCard* card = panel->listenBack();
    EXPECT_EQ(card->titleText(), "Balance for listening back");
    EXPECT_FALSE(panel->row(loud)->compareButton()->isVisible());

    click(panel->row(loud)->listenButton());
    waitFor([&] { return takes().isListening(); }, "listening");
    EXPECT_EQ(takes().listeningTo(), loud);
    EXPECT_EQ(card->titleText(), "Listening: " + takes().take(loud)->name);
    EXPECT_GT(heard(500), 1e-2f);
    EXPECT_EQ(card->positionText(), "0:00 / 0:02");
    advance(600);
    EXPECT_EQ(card->positionText(), "0:01 / 0:02");
    EXPECT_FALSE(playlist().transport().isPlaying()) << "listening back started the practice";

    // The balance all the way to the take, then to the orchestra, with the mouse.
    TickSlider* balance = card->balanceSlider();
    click(balance, QPoint(balance->width() - 1, balance->height() / 2));
    EXPECT_DOUBLE_EQ(takes().balance(), 1.0);
    click(balance, QPoint(0, balance->height() / 2));
    EXPECT_DOUBLE_EQ(takes().balance(), -1.0);
    QTest::mouseDClick(balance, Qt::LeftButton, {}, balance->rect().center());
    finishAnimations();
    EXPECT_DOUBLE_EQ(takes().balance(), 0.0);

    // A/B: the other take of the section, at the same place; then back.
    ASSERT_TRUE(panel->row(quiet)->compareButton()->isVisible());
    click(panel->row(quiet)->compareButton());
    waitFor([&] { return takes().listeningTo() == quiet; }, "B");
    ASSERT_TRUE(takes().comparison().has_value());
    EXPECT_EQ(card->comparisonText(), "A: " + takes().take(loud)->name + "\nB: " + takes().take(quiet)->name + "  \u25c0");
    EXPECT_EQ(panel->rows().at(0)->takeId(), quiet);
    EXPECT_GE(takes().listeningPosition().count(), 1000);
    click(card->switchButton());
    waitFor([&] { return takes().listeningTo() == loud; }, "back to A");
    EXPECT_GE(takes().listeningPosition().count(), 1000);

    // Stop; and a section started by its key ends the listening.
    click(card->stopButton());
    EXPECT_FALSE(takes().isListening());
    click(panel->row(loud)->listenButton());
    waitFor([&] { return takes().isListening(); }, "listening again");
    press(Qt::Key_Return);
    EXPECT_FALSE(takes().isListening());
    EXPECT_TRUE(playlist().transport().isPlaying());
}

// Everything the mouse does on the recorder the keyboard does: Tab reaches the Record switch and
// "Takes", Space acts on them, the panel opened by keys takes the keyboard, Tab goes on to a
// take's buttons, and Escape hands the keys back to the player. Every control has a name.
TEST_F(RecorderWidgetsTest, TheKeyboardReachesTheRecorderAndTheTakes)
{
    startSession();
    calibrateInTheHolder();
    recordATake(1200);
    const auto tabTo = [&](QWidget* target) {
        for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i)
            press(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    RecorderControls* controls = recorder();
    ASSERT_TRUE(tabTo(controls->recordSwitch()));
    press(Qt::Key_Space);
    EXPECT_TRUE(takes().isRecordingEnabled());
    press(Qt::Key_Space);
    EXPECT_FALSE(takes().isRecordingEnabled());
    ASSERT_TRUE(tabTo(controls->takesButton()));
    press(Qt::Key_Space);
    TakesPanel* panel = screen().takesPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), panel->closeButton());
    ASSERT_EQ(panel->rows().size(), 1);
    ASSERT_TRUE(tabTo(panel->rows().first()->listenButton()));
    press(Qt::Key_Space);
    waitFor([&] { return takes().isListening(); }, "listening from the keyboard");

    for (QWidget* control : panel->findChildren<QWidget*>()) {
        if (control->isVisibleTo(panel) && (control->focusPolicy() & Qt::TabFocus)) {
            EXPECT_FALSE(control->accessibleName().isEmpty() && control->toolTip().isEmpty())
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
    }

    // Escape gives the keys back to the player: Enter then starts the section (and ends the
    // listening).
    press(Qt::Key_Escape);
    EXPECT_TRUE(panel->isVisible());
    press(Qt::Key_Return);
    EXPECT_FALSE(takes().isListening());
    EXPECT_TRUE(playlist().transport().isPlaying());
}

TEST_F(RecorderWidgetsTest, TheMixIsExportedThroughTheFilePicker)
{
    startSession();
    calibrateInTheHolder();
    recordATake(1500);
    TakesPanel* panel = openTakes();
    ASSERT_EQ(panel->rows().size(), 1);
    TakeRow* row = panel->rows().first();
    struct Case {
        const char* what;
        std::optional<QString> answer;
        std::optional<QString> written;
    };
    const QString folder = documents.filePath("exports");
    QDir().mkpath(folder);
    const Case cases[] = {
        { "a WAV", folder + "/mix.wav", folder + "/mix.wav" },
        { "a FLAC", folder + "/mix.flac", folder + "/mix.flac" },
        { "a name without a kind becomes a WAV", folder + "/plain", folder + "/plain.wav" },
        { "cancelled", std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBar* bar = MessageBar::of(panel);
        ASSERT_TRUE(bar);
        folderPicker->fileAnswer = c.answer;
        const int asked = folderPicker->askedFile;
        click(row->exportButton());
        const QString said = c.written ? "Mix exported to " + QDir::toNativeSeparators(*c.written) : QString();
        waitFor([&] { return folderPicker->askedFile == asked + 1 && (!c.written || (bar->isShowing() && bar->text() == said)); },
                "the export");
        EXPECT_TRUE(folderPicker->lastSuggested.endsWith(".wav")) << folderPicker->lastSuggested.toStdString();
        EXPECT_EQ(folderPicker->lastFilters, QStringList({ "WAV audio (*.wav)", "FLAC audio (*.flac)" }));
        if (c.written)
            EXPECT_GT(QFileInfo(*c.written).size(), 48000);
        else
            EXPECT_FALSE(bar->isShowing());
        bar->dismiss();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({ "mix.flac", "mix.wav", "plain.wav" }));
}

TEST_F(RecorderWidgetsTest, ALostInputIsSaidInTheWindowAndOnTheAudioPage)
{
    startSession();
    calibrateInTheHolder();
    click(recorder()->recordSwitch());
    press(Qt::Key_Return);
    advance(1200);
    ASSERT_TRUE(takes().recordingTake().has_value());
    manual->loseInput("unplugged");
    advance(300);
    MessageBar* bar = MessageBar::of(&screen());
    ASSERT_TRUE(bar && bar->isShowing());
    EXPECT_TRUE(bar->text().startsWith("Recording stopped: the input device was lost. The take keeps its first"))
        << bar->text().toStdString();
    ASSERT_TRUE(bar->actionButton() && bar->actionButton()->isVisible());
    EXPECT_EQ(bar->actionButton()->text(), "Audio Settings");
    EXPECT_TRUE(takes().message().isEmpty()) << "the message was said and stays in the holder";
    // The take recorded so far is kept; the indicator says there is nothing to record from.
    EXPECT_EQ(takes().takesOfSection(currentKey()).size(), 1);
    EXPECT_EQ(recorder()->indicator()->state(), RecordingIndicator::State::noInput);

    click(bar->actionButton());
    auto* dialog = app->window().findChild<PreferencesDialog*>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    auto* page = qobject_cast<AudioPage*>(dialog->currentPage());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->notice().contains("is not available (unplugged): recording stopped.")) << page->notice().toStdString();
}

} // namespace
} // namespace quorvel::test

// The authoring screen in the real program against the local content service: reached only by
// the screen number (no control leads to it), its empty state, a picked folder with its
// summary and sections, the button states, the JSON preview and sections.json, the keyboard
// path through every control, and a write with its dialog and messages.
#include "support/app_fixture.h"
#include "support/authoring_scores.h"

#include "actions/authoring_state.h"
#include "components/admin/authoring_actions_bar.h"
#include "components/admin/busy_button.h"
#include "components/admin/folder_summary.h"
#include "components/admin/json_preview_dialog.h"
#include "components/admin/score_selector.h"
#include "components/admin/section_info_list.h"
#include "components/admin/write_progress_dialog.h"
#include "components/message_bar.h"
#include "components/outlined_button.h"
#include "components/toggle_switch.h"
#include "screens/admin_screen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quorvel::test {
namespace {

// Opens the authoring screen in the running window and replaces its folder chooser with a lambda
// that answers from `picked`, so a test decides the choice without a native dialog. Tests build
// small folders under a temporary directory, hand them over with pick(), then act by mouse and
// keyboard. Results are read both from the widgets and from the AuthoringState behind them. SetUp
// has to finish first, because it puts the screen in view and installs the chooser.
class AdminScreenTest : public AppFixture {
protected:
    void SetUp() override
    {
        // Assigned before the base SetUp, so the token is already in place while that runs.
        cmsToken = service::token();
        AppFixture::SetUp();
        waitForLibrary();
        context().navigation.setNavigationIndex(NavigationProvider::admin);
        QCoreApplication::processEvents();
        // The lambda reads `picked` when the button is clicked, not now, so a test can change the
        // answer between two clicks.
        admin().setFolderPicker([this](QWidget*) { return picked; });
    }

    // The cast is unchecked and relies on the admin index yielding an AdminScreen. Tests call this
    // again for nearly every step, so they also depend on getting the same screen back each time.
    AdminScreen& admin() const
    {
        return *static_cast<AdminScreen*>(layout().screenStack().buildScreen(NavigationProvider::admin));
    }
    AuthoringActionsBar& actions() const { return *admin().actions(); }

    // Picks a folder through "Select Folder" and waits for its analysis.
    void pick(const QString& folder)
    {
        picked = folder;
        QTest::mouseClick(admin().selectFolderButton(), Qt::LeftButton);
        QSignalSpy changed(&admin().state(), &AuthoringState::changed);
        // The flag is tested before each wait, so an analysis that is already over costs nothing
        // and needs no signal. The ten seconds apply to each change, not to the whole analysis.
        while (admin().state().isAnalysing())
            ASSERT_TRUE(changed.wait(10000));
        // Lets queued work, such as focus and layout changes, run before the caller inspects the
        // screen.
        QCoreApplication::processEvents();
    }

    // Names may contain a subfolder, as in "PIC/p_a.png". Each file holds only an "x", so names
    // and paths are what the analysis has to work with. The folder itself is not created here,
    // only the files in it.
    QString folderWith(const QString& name, const QStringList& files)
    {
        const QString folder = folders.filePath(name);
        for (const QString& file : files)
            putFile(folder + u'/' + file, "x");
        return folder;
    }

    // Removed with the fixture, which is new for each test, so several tests can use the same
    // folder name.
    QTemporaryDir folders;
    // No value stands for a cancelled chooser, which is also the state before the first pick().
    std::optional<QString> picked;
};

// Checks two ways in: the labels of the visible buttons while the library is shown, and the digit
// shortcuts with Ctrl and with Alt.
TEST_F(AdminScreenTest, NoControlOfTheOtherScreensLeadsHere)
{
    context().navigation.setNavigationIndex(NavigationProvider::library);
    QCoreApplication::processEvents();
    for (QAbstractButton* button : app->window().findChildren<QAbstractButton*>()) {
        // The authoring screen's own buttons are left out, since only a way in from elsewhere
        // matters.
        if (!button->isVisible() || admin().isAncestorOf(button))
            continue;
        EXPECT_NE(button->accessibleName(), context().navigation.screens().at(NavigationProvider::admin).label)
            << button->objectName().toStdString();
    }
    for (const int key : { Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5 }) {
        QTest::keyClick(&app->window(), Qt::Key(key), Qt::ControlModifier);
        QTest::keyClick(&app->window(), Qt::Key(key), Qt::AltModifier);
        EXPECT_NE(context().navigation.currentIndex(), int(NavigationProvider::admin));
    }
}

TEST_F(AdminScreenTest, EmptyScreenOffersOnlyTheFolderChoice)
{
    // A widget counts as visible only when its parents are too, so this also proves that SetUp's
    // navigation arrived here.
    EXPECT_TRUE(admin().isVisible());
    EXPECT_TRUE(admin().selectFolderButton()->isVisible());
    EXPECT_TRUE(admin().resetButton()->isVisible());
    EXPECT_FALSE(admin().summary()->isVisible());
    EXPECT_FALSE(actions().isVisible());
    // A cancelled picker changes nothing.
    picked.reset();
    // With `picked` empty the chooser returns no folder, so there is no analysis to wait for and
    // the state can be checked at once.
    QTest::mouseClick(admin().selectFolderButton(), Qt::LeftButton);
    EXPECT_FALSE(admin().state().selectedFolderPath().has_value());
    EXPECT_FALSE(admin().summary()->isVisible());
}

TEST_F(AdminScreenTest, PickedFolderShowsItsSummaryAndSectionsInFirstMetOrder)
{
    // The file in "b" is listed first, yet section A is expected first, so the order does not
    // follow this list.
    const QString folder = folderWith(QStringLiteral("Concerto_No_1_2"),
                                      { "b/Concerto_No_1_2_B_1_72.mp3", "Concerto_No_1_2_A_60.mp3", "Concerto_No_1_2_A_64.mp3", "PIC/p_a.png" });
    pick(folder);
    EXPECT_TRUE(admin().summary()->isVisible());
    // The folder name splits at its last underscore: Concerto_No_1_2 gives the score name
    // Concerto_No_1 and movement 2. The last line ends in blanks because no score is chosen yet.
    EXPECT_EQ(admin().summary()->lines(),
              (QStringList { "Score Name: Concerto_No_1", "Movement Index: 2", "Selected folder: " + folder,
                             "Images found: 1, sections: 2", "selected score ID:  " }));
    SectionInfoList* list = admin().sectionList();
    // Must hold before the items are read, as item() returns null for a row that does not exist.
    ASSERT_EQ(list->count(), 2);
    // Section A has files at 60 and 64, hence that range and a step of 64 - 60 = 4. Its image is
    // p_a.png, so the match ignores case.
    EXPECT_TRUE(list->item(0)->text().startsWith("A\nTempo Range: 60 - 64\nStep: 4\nMovement Index: 2\nImage: "));
    EXPECT_TRUE(list->item(0)->text().endsWith("/PIC/p_a.png"));
    // "B_1_72" also splits at the last underscore, into section B_1 and tempo 72. A single tempo
    // has no difference to measure, and the expected step is then 5. Without a matching image the
    // path ends in "null".
    EXPECT_TRUE(list->item(1)->text().startsWith("B_1\nTempo Range: 72 - 72\nStep: 5\n"));
    EXPECT_TRUE(list->item(1)->text().endsWith("/PIC/null"));
    EXPECT_EQ(admin().titleField()->placeholderText(), "Enter movement title");
    EXPECT_EQ(admin().titleField()->accessibleName(), "Movement Title");

    QTest::keyClicks(admin().titleField(), QStringLiteral("II. Adagio"));
    EXPECT_EQ(admin().state().movementTitle(), "II. Adagio");

    // Reset empties the field and forgets the folder; the publish switch keeps its position.
    QTest::mouseClick(actions().publishSwitch(), Qt::LeftButton);
    ASSERT_TRUE(admin().state().publishImmediately());
    QTest::mouseClick(admin().resetButton(), Qt::LeftButton);
    EXPECT_TRUE(admin().titleField()->text().isEmpty());
    // The field is empty after a reset, but the state goes back to its default title rather than
    // to an empty one.
    EXPECT_EQ(admin().state().movementTitle(), "Movement title");
    EXPECT_FALSE(admin().summary()->isVisible());
    EXPECT_TRUE(admin().state().publishImmediately());
}

TEST_F(AdminScreenTest, AfterAFolderIsChosenTheKeyboardGoesOnToItsTitle)
{
    pick(folderWith(QStringLiteral("Concerto_No_1_2"), { "Concerto_No_1_2_A_60.mp3" }));
    EXPECT_TRUE(app->window().isActiveWindow());
    // The keys below go to whichever widget has the focus, not to the field by name, so the typing
    // succeeds only if the focus really moved.
    ASSERT_EQ(QApplication::focusWidget(), admin().titleField());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("II. Adagio"));
    EXPECT_EQ(admin().state().movementTitle(), "II. Adagio");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), admin().titleField()) << "Tab moves on";

    // A chooser closed without a folder leaves the keyboard on the button that opened it.
    picked.reset();
    QTest::mouseClick(admin().selectFolderButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), admin().selectFolderButton());
}

TEST_F(AdminScreenTest, UpdateScoreWaitsForAChosenScore)
{
    pick(folderWith(QStringLiteral("Concerto_No_1_2"), { "Concerto_No_1_2_A_60.mp3" }));
    BusyButton* update = actions().updateButton();
    EXPECT_FALSE(update->isEnabled());
    QComboBox* scores = actions().scoreSelector()->comboBox();
    ASSERT_GT(scores->count(), 0);
    EXPECT_EQ(scores->accessibleName(), "Score");
    // Each entry carries the score's ID as data and a readable label as text, so the lookup goes
    // by ID.
    EXPECT_EQ(scores->itemText(scores->findData(QStringLiteral("score-marchetti-violin"))),
              "Helene Marchetti - Violin Concerto");
    // A key press takes the user's route through the combo box, and the state must follow it
    // without being set by the test.
    scores->setFocus(Qt::TabFocusReason);
    QTest::keyClick(scores, Qt::Key_Down);
    ASSERT_TRUE(admin().state().selectedScoreId().has_value());
    EXPECT_TRUE(update->isEnabled());
    EXPECT_EQ(admin().summary()->lines().last(), "selected score ID:  " + *admin().state().selectedScoreId());
}

TEST_F(AdminScreenTest, PreviewShowsWhatGenerateWrites)
{
    const QString folder = folderWith(QStringLiteral("Suite_3"), { "Suite_3_b_60.mp3", "Suite_3_A_70.mp3", "Suite_3_A_80.mp3" });
    pick(folder);
    QTest::mouseClick(actions().previewButton(), Qt::LeftButton);
    JsonPreviewDialog* dialog = admin().previewDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "JSON Preview");
    EXPECT_EQ(dialog->width(), 600);
    // Four fifths of the window's height, cut to a whole number: a window 801 high gives 640.
    EXPECT_EQ(dialog->height(), int(app->window().height() * 0.8));
    EXPECT_TRUE(dialog->textView()->isReadOnly());
    // Copied while the dialog is open, because it is gone when the written file is compared with
    // this text.
    const QString shown = dialog->text();
    // The file of section b is listed first, but A has to come first in the JSON.
    EXPECT_LT(shown.indexOf("\"name\": \"A\""), shown.indexOf("\"name\": \"b\""));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(admin().previewDialog(), nullptr);

    QTest::mouseClick(actions().generateButton(), Qt::LeftButton);
    MessageBar* bar = MessageBar::of(&admin());
    ASSERT_NE(bar, nullptr);
    QSignalSpy notices(&admin().state(), &AuthoringState::notice);
    // The message may already be up after the click, and then no further notice would come. The
    // wait is only for the other case.
    if (!bar->isShowing()) {
        ASSERT_TRUE(notices.wait(10000));
    }
    EXPECT_EQ(bar->text(), "JSON file created successfully");
    QFile written(folder + "/sections.json");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), shown);
}

TEST_F(AdminScreenTest, KeyboardReachesEveryControlAndEveryControlHasAName)
{
    pick(folderWith(QStringLiteral("Concerto_No_1_2"), { "Concerto_No_1_2_A_60.mp3" }));
    actions().scoreSelector()->comboBox()->setCurrentIndex(0);
    // Sets the choice in the state directly, so Update Score is enabled. Tab skips disabled
    // widgets, and the button could not be reached otherwise.
    admin().state().setSelectedScoreId(actions().scoreSelector()->comboBox()->itemData(0).toString());
    QCoreApplication::processEvents();
    const QList<QWidget*> expected {
        admin().selectFolderButton(), admin().resetButton(), admin().titleField(), admin().sectionList(),
        actions().scoreSelector()->comboBox(), actions().publishSwitch(), actions().previewButton(),
        actions().generateButton(), actions().updateButton(),
    };
    for (QWidget* control : expected)
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();

    admin().selectFolderButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached { QApplication::focusWidget() };
    // Ends when as many controls are gathered as expected, or after 40 presses, so a control that
    // Tab cannot reach fails the test instead of hanging it. Focus outside this screen is passed
    // over without being recorded.
    for (int i = 0; i < 40 && reached.size() < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (admin().isAncestorOf(now) && !reached.contains(now))
            reached.append(now);
    }
    for (QWidget* control : expected)
        EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();
    EXPECT_LT(reached.indexOf(admin().resetButton()), reached.indexOf(admin().titleField()));
    EXPECT_LT(reached.indexOf(actions().generateButton()), reached.indexOf(actions().updateButton()));
}

TEST_F(AdminScreenTest, WriteShowsItsDialogThenTheOutcome)
{
    const QString scoreId = authoring::createScratchScore(QStringLiteral("screen"));
    const QString folder = folderWith(QStringLiteral("AuthoringTests_2"), { "AuthoringTests_2_A_60.mp3", "AuthoringTests_2_B_60.mp3" });
    // Only section A gets an image, which is why its upload message is the one looked for below.
    authoring::writeUniquePng(folder + "/PIC/p_A.png");
    pick(folder);
    admin().state().setSelectedScoreId(scoreId);
    QTest::keyClicks(admin().titleField(), QStringLiteral("II. Romanza"));

    QList<QString> shownMessages;
    // Both flags start true and are combined with each new observation, so one bad moment during
    // the write keeps them false to the end.
    bool dialogShownWhileWriting = true;
    bool buttonBusyWhileWriting = true;
    // Connected before the click, so that the first changes of the write are seen as well.
    QObject::connect(&admin().state(), &AuthoringState::changed, [&] {
        // Changes outside a write are ignored: the dialog is then rightly hidden and the button
        // idle.
        if (!admin().state().isUpdating())
            return;
        dialogShownWhileWriting = dialogShownWhileWriting && admin().writeDialog()->isVisible();
        buttonBusyWhileWriting = buttonBusyWhileWriting && actions().updateButton()->isBusy()
            && !actions().updateButton()->isEnabled();
        shownMessages.append(admin().writeDialog()->message());
    });
    QTest::mouseClick(actions().updateButton(), Qt::LeftButton);
    // No events are processed after the click, so the write must count as running as soon as the
    // click returns.
    ASSERT_TRUE(admin().state().isUpdating());
    // Escape does not close the dialog while the write runs.
    QTest::keyClick(admin().writeDialog(), Qt::Key_Escape);
    EXPECT_TRUE(admin().writeDialog()->isVisible());
    QSignalSpy changed(&admin().state(), &AuthoringState::changed);
    while (admin().state().isUpdating())
        ASSERT_TRUE(changed.wait(15000));
    QCoreApplication::processEvents();

    EXPECT_TRUE(dialogShownWhileWriting);
    EXPECT_TRUE(buttonBusyWhileWriting);
    // Also proves that the handler ran during the write, without which the two flags would have
    // kept their initial true.
    EXPECT_TRUE(shownMessages.contains("Uploading image for section: A"));
    EXPECT_EQ(shownMessages.last(), "Updating movement with sections...");
    EXPECT_FALSE(admin().writeDialog()->isVisible());
    EXPECT_FALSE(actions().updateButton()->isBusy());
    EXPECT_TRUE(actions().updateButton()->isEnabled());
    EXPECT_EQ(MessageBar::of(&admin())->text(), "Score updated successfully");
    // Reads the stored draft back, so success does not rest on the message alone. The typed title
    // must be on its last movement.
    const authoring::OrderedJson draft = authoring::documentById("drafts." + scoreId);
    EXPECT_EQ(draft.at("movements").back().at("title"), "II. Romanza");
}

} // namespace
} // namespace quorvel::test

// The update panel on the real update holder, against the local content service: what it
// reads in each state (checking, up to date, offline, an update with its release notes, a
// download running, cancelled, finished), the message that announces a finished download, the
// support links, and that the button is reached and pressed from the keyboard.
#include "components/message_bar.h"
#include "components/social_button.h"
#include "components/update/app_current_version.h"
#include "components/update/app_update.h"
#include "components/update/app_update_col1.h"
#include "components/update/app_update_progress.h"
#include "components/outlined_button.h"
#include "platform/app_info.h"
#include "platform/http_client.h"
#include "platform/installer_package.h"
#include "platform/reachability.h"
#include "platform/settings.h"
#include "platform/virtual_scheduler.h"
#include "providers/app_connection.h"
#include "providers/app_update_service.h"
#include "providers/theme_provider.h"
#include "support/content_service.h"
#include "support/recording_browser.h"
#include "support/update_fakes.h"
#include "support/wait.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Runs the update panel through its states with a real update holder that asks the content service
// over HTTP, while the folder picker, file manager, browser and reachability are doubles set by
// the tests. The fixture first stores an installer and points the settings at it; showPanel() then
// publishes a version answer, builds holder, panel and message bar, and waits for the check. From
// there a test changes one input at a time and compares the column's texts, which show the
// holder's state.
class ScriptedReachability final : public Reachability {
public:
    // With no status reported yet the answer is false, so SetUp() reports true before any panel is
    // built.
    QCoro::Task<bool> isReachable() override { co_return status().value_or(false); }
    void report(bool reachable) { _report(reachable); }
};

// Spins until `done` holds after a notification of the holder; the watchdog only ends a test
// that went wrong.
template <typename Done>
bool spinUntil(AppUpdateService& update, Done done)
{
    // Asked before waiting: if the condition already holds, no further notification need come and
    // the loop would run until the watchdog.
    if (done())
        return true;
    QEventLoop loop;
    // The loop is the connection's context object, so the connection ends with it and the lambda
    // cannot run later on references to dead locals.
    QObject::connect(&update, &AppUpdateService::changed, &loop, [&] {
        if (done())
            loop.quit();
    });
    // After 20 seconds the loop ends anyway; the last done() then gives false if the state never
    // came, and the caller's ASSERT stops the test.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

class AppUpdatePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Each test has a folder named after itself, so its version answer and installer don't mix
        // with those of another test.
        root = QStringLiteral("app-update-panel-tests/") + name + u'/';
        // The running version: a published 1.3.9 is up to date and 1.3.10 is newer, though as
        // plain text "1.3.10" would sort before "1.3.9".
        QCoreApplication::setApplicationVersion(QStringLiteral("1.3.9"));
        QByteArray payload;
        // Well over the 100000 bytes after which the download test cuts the body, so that download
        // is caught part of the way.
        for (int i = 0; i < 300000; ++i)
            payload.append(char((i * 17 + 3) % 253));
        installer = packInstaller(payload, installerExtension());
        store(QStringLiteral("app_release/Quorvel_v1.3.10") + installerExtension(), installer);
        settings.cmsApiBase = service::storageBase() + root + QStringLiteral("answer");
        settings.storageBase = service::storageBase() + root;
        settings.donationLink = QStringLiteral("https://donate.example/quorvel");
        settings.feedbackLink = QStringLiteral("https://chat.example/feedback");
        settings.bugReportLink = QStringLiteral("https://chat.example/bugs");
        // The root already ends in a slash, so this path has two before app_release, while the
        // file stored above has one. The stall control and both resets use this same spelling.
        installerPath = QStringLiteral("/storage/v1/object/public/") + root + QStringLiteral("/app_release/Quorvel_v1.3.10")
            + installerExtension();
        picker.answer = folder.path();
        reachability.report(true);
    }

    // A control stays on the service until it is reset, so this also lifts the stall when an
    // assertion ends the test early.
    void TearDown() override { service::reset(installerPath); }

    // A failed ASSERT returns only from this helper; the caller carries on in a test already
    // marked as failed.
    void store(const QString& relative, const QByteArray& bytes)
    {
        const QString path = service::dataDir() + QStringLiteral("/storage/") + root + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void publish(const char* build)
    {
        // The build text is spliced between two pieces of JSON without escaping, so 1.3.10 gives
        // "build":"1.3.10"; it must hold no quotes or backslashes.
        store(QStringLiteral("answer/v2024-12-20/data/query/production"),
              QByteArrayLiteral(R"({"ms":1,"query":"version","result":{"date":"2026-12-01","build":")") + build
                  + R"(","changes":["Stems for every section","Faster start"]}})");
    }

    // The panel in a window of the side panel's width, with the window's message bar, over a
    // holder whose check has run.
    void showPanel(const char* published)
    {
        // Published before the check runs, since the check reads this answer.
        publish(published);
        // Started idle, so that the check is the one awaited below, with the panel and the bar
        // already in place.
        update = std::make_unique<AppUpdateService>(http, settings, picker, files, AppUpdateService::Start::Idle);
        window.resize(240, 700);
        panel = new AppUpdate({ *update, connection, theme, browser, settings }, &window);
        panel->resize(window.size());
        bar = new MessageBar(theme, scheduler, window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        wait(update->isAppVersionUpdated());
        QCoreApplication::processEvents();
    }

    AppUpdateCol1& column() const { return *panel->progress()->column(); }
    QStringList texts() const { return column().texts(); }
    // Asks about visibility relative to the panel, so the result doesn't depend on whether the
    // window itself is on screen.
    bool linksShown() const { return panel->progress()->currentVersion()->isVisibleTo(panel); }

    QString root;
    QString installerPath;
    QByteArray installer;
    QTemporaryDir folder;
    Settings settings;
    HttpClient http;
    ScriptedFolderPicker picker;
    RecordingFileManager files;
    RecordingBrowser browser;
    ScriptedReachability reachability;
    AppConnection connection { reachability };
    ThemeProvider theme;
    VirtualScheduler scheduler;
    // Declared before the window: members are destroyed in reverse, so the window deletes its
    // child panel while the holder the panel refers to still exists.
    std::unique_ptr<AppUpdateService> update;
    QWidget window;
    AppUpdate* panel = nullptr;
    MessageBar* bar = nullptr;
};

TEST_F(AppUpdatePanelTest, UpToDateOfflineAndChecking)
{
    showPanel("1.3.9");
    EXPECT_EQ(texts(), QStringList { "App is online and up to date" });
    EXPECT_TRUE(linksShown());

    // No event loop runs between the report and the next line, so the texts must follow the
    // connection at once.
    reachability.report(false);
    EXPECT_EQ(texts(), QStringList({ "App is offline", "Check your internet connection" }));
    EXPECT_TRUE(linksShown());
    reachability.report(true);

    // While a check is asking: a fresh holder, its check started and not yet answered.
    AppUpdateService checking(http, settings, picker, files);
    AppUpdateCol1 column(checking, connection, theme);
    // Read before any event is processed, so the answer to the check cannot have arrived yet.
    EXPECT_EQ(column.texts(), QStringList { "Checking for updates" });
    ASSERT_TRUE(spinUntil(checking, [&] { return checking.isChecked(); }));
    EXPECT_EQ(column.texts(), QStringList { "App is online and up to date" });
}

TEST_F(AppUpdatePanelTest, SupportLinksOpenTheirAddresses)
{
    showPanel("1.3.9");
    const QList<SocialButton*> links = panel->progress()->currentVersion()->buttons();
    QStringList names;
    for (SocialButton* link : links) {
        names << QAccessible::queryAccessibleInterface(link)->text(QAccessible::Name);
        QTest::mouseClick(link, Qt::LeftButton);
    }
    EXPECT_EQ(names, QStringList({ "Support Quorvel", "Feedback", "Report a bug" }));
    EXPECT_EQ(browser.opened, QList<QUrl>({ QUrl(settings.donationLink), QUrl(settings.feedbackLink),
                                            QUrl(settings.bugReportLink) }));
}

TEST_F(AppUpdatePanelTest, AvailableDownloadingAbortedAndDownloaded)
{
    showPanel("1.3.10");
    // These texts lead the column in every state of this test; only what follows them changes.
    const QStringList offered { "Update is available", "Version: 1.3.10", "Release notes:", "Stems for every section",
                                "Faster start" };
    EXPECT_EQ(texts(), offered + QStringList { "Download update" });
    EXPECT_FALSE(linksShown());
    // The same button serves as download and cancel, so this pointer stays in use to the end of
    // the test.
    OutlinedButton* button = column().button();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), "Download update");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(column().releaseNotes())->text(QAccessible::Name), "Release notes");

    // A download under way: part of the body, then the service waits.
    service::control({ { "path", installerPath }, { "cutAfter", 100000 }, { "withLength", true }, { "stall", true } });
    QTest::mouseClick(button, Qt::LeftButton);
    // No progress and "0" both count as not started, so the wait ends at the first real figure.
    ASSERT_TRUE(spinUntil(*update, [&] { return update->downloadProgress().value_or("0") != "0"; }));
    const QString progress = *update->downloadProgress();
    EXPECT_EQ(texts(), offered + QStringList({ "Cancel update", "Downloaded " + progress }));
    EXPECT_TRUE(progress.endsWith(u'%'));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), "Cancel update");

    // Cancelled from the keyboard: the button is reached with Tab and pressed with Space.
    window.activateWindow();
    // Focus starts on the release notes, so that a single Tab proves the button comes next in the
    // tab order.
    column().releaseNotes()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Space);
    // The note appears with the key press, before the holder has wound the download down; the
    // second look, once it is idle, checks that the note stays.
    EXPECT_EQ(texts(), offered + QStringList({ "Download update", "Update aborted" }));
    ASSERT_TRUE(spinUntil(*update, [&] { return update->state() == AppState::idle; }));
    EXPECT_EQ(texts(), offered + QStringList({ "Download update", "Update aborted" }));
    // The part already received must not remain in the chosen folder.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // A picker cancelled changes nothing but the note of the earlier cancel.
    picker.answer.reset();
    // With no answer the picker acts as if dismissed: no download starts, and the wait is for the
    // aborted note to clear.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(spinUntil(*update, [&] { return !update->isAborted(); }));
    EXPECT_EQ(texts(), offered + QStringList { "Download update" });

    // The whole installer: the instructions replace the button, and the message bar says where.
    service::reset(installerPath);
    picker.answer = folder.path();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(spinUntil(*update, [&] { return update->isDownloaded(); }));
    QCoreApplication::processEvents();
    // The saved name gains "_installer" before the extension, unlike the name of the release in
    // storage.
    const QString saved = folder.path() + QStringLiteral("/Quorvel_v1.3.10_installer") + installerExtension();
    EXPECT_EQ(texts(), offered + QStringList({ "File downloaded!", "Quit the app and launch the Quorvel installer: " + saved
                                                                       + ". Then restart the app." }));
    EXPECT_FALSE(button->isVisibleTo(panel));
    // Exactly one entry: the cancelled attempts before it must not have revealed anything.
    EXPECT_EQ(files.revealed, QStringList { saved });
    EXPECT_TRUE(bar->isShowing());
    EXPECT_EQ(bar->text(), "File downloaded to: " + saved);
}

} // namespace
} // namespace quorvel::test

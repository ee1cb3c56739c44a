// The update holder against the local content service: the version comparison, the check
// (newer, equal, no record, bad answers, a version that cannot name a file) and the installer
// download with a known and an unknown size, a cancel mid-way, cut bodies and a cancelled
// folder picker. Every test publishes its own version record and installer in the service's
// storage folder and points the holder there, so tests running side by side never meet.
#include "providers/app_update_service.h"

#include "platform/app_info.h"
#include "platform/http_client.h"
#include "platform/installer_package.h"
#include "support/content_service.h"
#include "support/update_fakes.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Wraps a query result in the envelope of the content service's answer. The argument is inserted
// as it is and must be JSON text already: "null" makes a valid answer that holds no record.
QByteArray versionAnswer(const QByteArray& result)
{
    return R"({"ms":1,"query":"version","result":)" + result + "}";
}

// The build text goes between quotes without escaping, so it must not contain a quote or a
// backslash. The list of changes is compared word for word in
// CreationChecksOnceWithTheRecordsChanges.
QByteArray record(const char* build)
{
    return versionAnswer(QByteArrayLiteral(R"({"date":"2026-12-01","build":")") + build
                         + R"(","test":false,"changes":["Stems for every section","Faster start"]})");
}

// Spins the event loop until `done` holds after a notification of the holder. The watchdog only
// ends a test that went wrong instead of leaving it to CTest's time-out.
template <typename Done>
bool spinUntil(AppUpdateService& update, Done done)
{
    // If the condition holds already, there may be no further notification, and the loop would run
    // until the watchdog ends it.
    if (done())
        return true;
    QEventLoop loop;
    // The loop is the context object of this connection and of the timer, so both end with it at
    // the return and neither can touch the captured references afterwards.
    QObject::connect(&update, &AppUpdateService::changed, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    // The loop may have been ended by the watchdog, so the condition is asked once more to tell
    // success from a time-out.
    return done();
}

// Hidden entries are included so that a partial download kept under a dot name would be found as
// well.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The holder under test works with the fixture's HTTP client, folder picker and file manager. A
// test steers it after creation by changing picker.answer and reads from files.revealed what it
// did. The holders are locals of the test bodies, so they are destroyed before these members.
class AppUpdateServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name becomes its folder in the shared storage, so two tests of this fixture
        // never write to the same path.
        name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        root = QStringLiteral("app-update-tests/") + name + u'/';
        // The application version is global to the process and one test changes it for each of its
        // cases, so it is set anew before every test.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.3.9"));
        // The packed installer is exactly installerSize bytes, so its size reads "0.5 MB".
        const qsizetype payloadSize = installerSize - packInstaller(QByteArray(), installerExtension()).size();
        // The bytes follow a fixed pattern that starts 7, 38 and repeats every 251 bytes. As 251
        // does not divide a power of two, a lost, doubled or swapped block of such a size changes
        // the content and fails the comparison after the download.
        QByteArray payload;
        for (int i = 0; i < payloadSize; ++i)
            payload.append(char((i * 31 + 7) % 251));
        // The total comes to installerSize only if packing adds the same number of bytes to this
        // payload as it added to the empty one.
        installerBytes = packInstaller(payload, installerExtension());
    }

    // The service keeps a scripted fault for a path until it is reset. This runs after a failed
    // assertion too, so a broken test leaves no fault behind.
    void TearDown() override
    {
        for (const QString& path : std::as_const(controlled))
            service::reset(path);
    }

    // Writes a file into the service's storage under this test's folder.
    void store(const QString& relative, const QByteArray& bytes)
    {
        // The same tail, root and relative, follows service::storageBase() in the URLs, so a file
        // written here can be fetched from there at once.
        const QString path = service::dataDir() + QStringLiteral("/storage/") + root + relative;
        // A failed ASSERT leaves only this function and the calling test goes on, so its later
        // failures may have their cause here.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Settings whose query path serves `answer` (nothing at all when it is empty) from the
    // folder `answerName`, and whose storage base is this test's folder.
    Settings publishing(const QString& answerName, const QByteArray& answer)
    {
        // The answer is stored as a plain file at the path the holder asks below its API base, so
        // ordinary storage plays the query service. With an empty answer no file is written and
        // the request gets a 404.
        if (!answer.isEmpty())
            store(answerName + QStringLiteral("/v2024-12-20/data/query/production"), answer);
        Settings settings;
        // Each answerName gives an API base of its own, so the cases of one test do not read each
        // other's records.
        settings.cmsApiBase = service::storageBase() + root + answerName;
        settings.storageBase = service::storageBase() + root;
        return settings;
    }

    // The URL path of the installer of `version`, as the holder asks for it.
    QString installerPath(const QString& version) const
    {
        // root ends in a slash and the next piece begins with one, so the path contains
        // "//app_release". The double slash is needed: faults and request lists are kept by this
        // exact text. On disk it leads to the same file as a single slash.
        return QStringLiteral("/storage/v1/object/public/") + root + QStringLiteral("/app_release/Quorvel_v") + version
            + installerExtension();
    }

    // Only notes the path for TearDown() and returns it, so a call can be wrapped around the place
    // where the path is made. The fault itself is set through the functions of the service
    // namespace.
    QString control(const QString& path)
    {
        controlled.append(path);
        return path;
    }

    // A holder that has found version 1.3.10 published, with its installer in storage.
    std::unique_ptr<AppUpdateService> checkedHolder()
    {
        // The installer is stored before the holder exists, so it is there for any download that
        // follows. Start::Idle keeps the constructor from checking by itself; otherwise the check
        // awaited below would be the second one and return false.
        store(QStringLiteral("app_release/Quorvel_v1.3.10") + installerExtension(), installerBytes);
        auto update = std::make_unique<AppUpdateService>(http, publishing(QStringLiteral("answer"), record("1.3.10")),
                                                         picker, files, AppUpdateService::Start::Idle);
        EXPECT_TRUE(wait(update->isAppVersionUpdated()));
        return update;
    }

    // 512 * 1024 is 524288 bytes, exactly half of 1024 * 1024, which gives the "0.5 MB" expected
    // when the size is unknown.
    static constexpr int installerSize = 512 * 1024;
    QString name;
    QString root;
    QByteArray installerBytes;
    QStringList controlled;
    // A stalled answer fails the request after this long instead of hanging the test.
    HttpClient http;
    // Its answer is the folder to return, or nothing for a picker the user closed, and it counts
    // how often it was asked.
    ScriptedFolderPicker picker;
    RecordingFileManager files;
};

TEST(AppUpdateVersions, CompareVersions)
{
    struct Case {
        const char* online;
        const char* current;
        std::optional<bool> newer; // absent: an error
    };
    // Pieces are compared as numbers from the left, for as many as both texts have, so neither of
    // "1.4" and "1.4.1" is newer than the other. A piece with no digits left is an error, which
    // covers "1..2", the trailing dot in "1.0.0." and "beta". The last row does not fit into 64
    // bits and must fail rather than wrap around.
    const Case cases[] = {
        { "1.4.0", "1.3.9", true },
        { "1.3.10", "1.3.9", true },     // numbers, not text
        { "1.3.9", "1.3.10", false },
        { "1.4.0", "1.4.0", false },
        { "1.4", "1.4.1", false },
        { "1.4.1", "1.4", false },       // the extra piece is not compared
        { "2.0.0-beta", "1.9.9", true }, // letters and the hyphen are dropped
        { "2.0.0-beta", "2.0.0", false },
        { "2.0.0-1", "2.0.0", true },    // reads as 2.0.01: 2, 0, 1
        { "1.3.10", "1.3.9-5", true },   // the running version is cut at its "-"
        { "1.3.9", "1.3.9-5", false },
        { "v1.5", "1.4.9", true },
        { "1..2", "1.0.0", std::nullopt },
        { "", "1.0.0", std::nullopt },
        { "beta", "1.0.0", std::nullopt },
        { "1.0.0", "x", std::nullopt },
        { "1.0.0.", "1.0.0", std::nullopt },
        { "99999999999999999999.0", "1.0", std::nullopt },
    };
    for (const Case& c : cases) {
        const Result<bool> result = AppUpdateService::compareVersions(c.online, c.current);
        if (c.newer) {
            // Stops before the value is read, since an error result holds none.
            ASSERT_TRUE(result) << c.online << " vs " << c.current << ": " << result.error().toStdString();
            EXPECT_EQ(*result, *c.newer) << c.online << " vs " << c.current;
        } else {
            EXPECT_FALSE(result) << c.online << " vs " << c.current;
        }
    }
}

// The version becomes part of a URL and of a file name, so characters that would change the
// meaning of either are refused: slashes, backslashes, "?", "%" and spaces. Dots are allowed
// singly between other characters, but not in front or doubled.
TEST(AppUpdateVersions, OnlyPlainVersionTextsNameAnInstaller)
{
    for (const char* plain : { "1.4.0", "2.0.0-beta", "1.3.9-5", "1.0~rc1", "2024.12_1" })
        EXPECT_TRUE(AppUpdateService::isPlainVersionText(plain)) << plain;
    for (const char* refused : { "", "10/evil", "1.0/../../x", "..", ".1", "1..2", "1.0 beta", "1.0?x", "1.0%2F",
                                 "1\\2" })
        EXPECT_FALSE(AppUpdateService::isPlainVersionText(refused)) << refused;
}

TEST_F(AppUpdateServiceTest, CheckAgainstThePublishedRecord)
{
    struct Case {
        const char* name;
        QByteArray answer; // empty: no answer at all (404)
        const char* running;
        bool available;
        const char* online; // empty: the running version stands in
        bool withoutRecord;
    };
    // The last two rows do hold a record: its version is shown as the online version, yet no
    // update is offered and no error state appears. The four rows before them leave the holder
    // without a record and must pass through genericError, whether the answer was empty,
    // incomplete, not JSON or a 404.
    const Case cases[] = {
        { "newer", record("1.3.10"), "1.3.9", true, "1.3.10", false },
        { "newer-than-revision", record("1.4.0"), "1.3.9-5", true, "1.4.0", false },
        { "equal", record("1.4.0"), "1.4.0", false, "1.4.0", false },
        { "older-longer", record("1.4"), "1.4.1", false, "1.4", false },
        { "no-record", versionAnswer("null"), "1.4.0", false, "", true },
        { "record-without-date", versionAnswer(R"({"build":"2.0.0"})"), "1.4.0", false, "", true },
        { "not-json", "<html>maintenance</html>", "1.4.0", false, "", true },
        { "no-answer", {}, "1.4.0", false, "", true },
        { "unreadable-version", record("1..0"), "1.4.0", false, "1..0", false },
        { "version-that-is-a-path", record("10/evil"), "1.4.0", false, "10/evil", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QCoreApplication::setApplicationVersion(QString::fromLatin1(c.running));
        AppUpdateService update(http, publishing(QString::fromLatin1(c.name), c.answer), picker, files,
                                AppUpdateService::Start::Idle);
        QList<std::optional<AppState>> states;
        QObject::connect(&update, &AppUpdateService::changed, [&] {
            // changed is also emitted when the state stays the same, so only a state that differs
            // from the last one is kept. A failed check then reads connecting, genericError, idle.
            if (states.isEmpty() || states.last() != update.state())
                states.append(update.state());
        });
        // With Start::Idle there is no state at all before the first check, which is different
        // from idle.
        EXPECT_FALSE(update.state().has_value());
        EXPECT_EQ(wait(update.isAppVersionUpdated()), c.available);
        EXPECT_EQ(update.isUpdateAvailable(), c.available);
        EXPECT_EQ(update.currentVersion(), QString::fromLatin1(c.running));
        // An empty expected text stands for the fallback: with no record the holder reports the
        // running version as the online one.
        EXPECT_EQ(update.onlineVersion(), *c.online ? QString::fromLatin1(c.online) : update.currentVersion());
        EXPECT_EQ(update.versionInfo().has_value(), !c.withoutRecord);
        EXPECT_TRUE(update.isChecked());
        ASSERT_FALSE(states.isEmpty());
        EXPECT_EQ(states.first(), AppState::connecting);
        EXPECT_EQ(states.last(), AppState::idle);
        // The error state is passed through and does not last, as the state always ends at idle.
        // It is visible only to code that listens to changed.
        EXPECT_EQ(states.contains(AppState::genericError), c.withoutRecord);
        EXPECT_FALSE(update.isDownloaded());
        EXPECT_FALSE(update.downloadProgress().has_value());
    }
}

TEST_F(AppUpdateServiceTest, CreationChecksOnceWithTheRecordsChanges)
{
    const Settings settings = publishing(QStringLiteral("answer"), record("1.3.10"));
    const QString queryPath = QStringLiteral("/storage/v1/object/public/") + root
        + QStringLiteral("answer/v2024-12-20/data/query/production");
    control(queryPath);
    // Without a Start argument the constructor begins the check itself. The state is therefore
    // connecting at once, before the event loop has run, and the result arrives only while
    // spinUntil() spins.
    AppUpdateService update(http, settings, picker, files);
    EXPECT_EQ(update.state(), AppState::connecting);
    ASSERT_TRUE(spinUntil(update, [&] { return update.isChecked(); }));
    EXPECT_TRUE(update.isUpdateAvailable());
    ASSERT_TRUE(update.versionInfo());
    EXPECT_EQ(update.versionInfo()->changes, QStringList({ "Stems for every section", "Faster start" }));
    // A second check asks nothing and offers nothing new.
    EXPECT_FALSE(wait(update.isAppVersionUpdated()));
    // Counted on the service's side, so this shows that the second call sent no request and did
    // not merely ignore an answer.
    EXPECT_EQ(service::requests(queryPath).size(), 1);
    // The second check returned false, but that only means it found nothing new; the update found
    // by the first stays on offer.
    EXPECT_TRUE(update.isUpdateAvailable());
}

// With no CMS address the check ends at once with false. It still counts as done: the state is
// idle and no longer absent, and the online version falls back to the 1.3.9 set in SetUp().
TEST_F(AppUpdateServiceTest, NoServiceConfiguredAsksNothing)
{
    AppUpdateService update(http, Settings {}, picker, files, AppUpdateService::Start::Idle);
    EXPECT_FALSE(wait(update.isAppVersionUpdated()));
    EXPECT_EQ(update.onlineVersion(), "1.3.9");
    EXPECT_EQ(update.state(), AppState::idle);
}

TEST_F(AppUpdateServiceTest, DownloadsLandInTheChosenFolderOnlyWhenWhole)
{
    // Each value names one way the service can send the body. The last five must all end without a
    // file, although some of them look complete to the HTTP layer.
    enum class Fault { none, sizeUnknown, cutWithLength, cutChunked, cutBeforeFirstChunk, empty, missing };
    struct Case {
        const char* name;
        Fault fault;
        bool downloaded;
        const char* lastProgress; // the last progress text seen
    };
    const Case cases[] = {
        { "known size", Fault::none, true, "100%" },
        { "size unknown", Fault::sizeUnknown, true, "0.5 MB" },
        { "cut with its length", Fault::cutWithLength, false, nullptr },
        { "cut in chunks", Fault::cutChunked, false, nullptr },
        { "cut before the first chunk", Fault::cutBeforeFirstChunk, false, nullptr },
        { "a whole answer of no bytes", Fault::empty, false, nullptr },
        { "no installer", Fault::missing, false, nullptr },
    };
    // One holder serves all rows, so their order matters: the first two succeed, and the rows
    // after them show that a failed download takes isDownloaded() back to false.
    auto update = checkedHolder();
    const QString path = control(installerPath(QStringLiteral("1.3.10")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the fault of the row before, so that each row starts from the plain file in
        // storage.
        service::reset(path);
        switch (c.fault) {
        case Fault::none:
            break;
        case Fault::sizeUnknown:
            service::chunked(path);
            break;
        case Fault::cutWithLength:
            // The full length of 524288 bytes is announced but the body ends after 200000, so the
            // shortfall shows against the announced length.
            service::cutBody(path, 200000, true);
            break;
        case Fault::cutChunked:
            // With chunked transfer no length is announced, so the missing final chunk is the only
            // sign that the body was cut.
            service::chunked(path, 200000);
            break;
        case Fault::cutBeforeFirstChunk:
            service::chunked(path, 0);
            break;
        case Fault::empty:
            // The answer is complete and successful but has no bytes. No transport error reports
            // this, so the holder has to refuse an empty installer itself.
            service::replaceBody(path, QString(), QStringLiteral("application/vnd.debian.binary-package"));
            break;
        case Fault::missing:
            service::answerStatus(path, 404);
            break;
        }
        QTemporaryDir folder;
        picker.answer = folder.path();
        files.revealed.clear();
        QStringList progress;
        QList<std::optional<AppState>> states;
        // The lambda refers to progress and states, which end with this row while the holder lives
        // on. The connection is therefore cut right after the download, before any assertion can
        // leave the test.
        const auto connection = QObject::connect(update.get(), &AppUpdateService::changed, [&] {
            // Progress is cleared when the download ends, so its texts have to be gathered on the
            // way. Repeated texts are kept once.
            if (update->downloadProgress() && (progress.isEmpty() || progress.last() != *update->downloadProgress()))
                progress.append(*update->downloadProgress());
            states.append(update->state());
        });

        const std::optional<QString> result = wait(update->updateApp());
        QObject::disconnect(connection);

        // The local name has "_installer" added; the name in the storage is only
        // "Quorvel_v1.3.10".
        const QString expectedPath = folder.path() + QStringLiteral("/Quorvel_v1.3.10_installer") + installerExtension();
        EXPECT_EQ(update->installerName(), "Quorvel_v1.3.10_installer");
        EXPECT_TRUE(states.contains(AppState::loading));
        EXPECT_EQ(update->state(), AppState::idle);
        EXPECT_FALSE(update->downloadProgress().has_value());
        EXPECT_FALSE(update->isAborted());
        EXPECT_EQ(update->isDownloaded(), c.downloaded);
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.first(), "0");
        if (c.downloaded) {
            ASSERT_EQ(result, expectedPath);
            EXPECT_EQ(update->installerPath(), expectedPath);
            QFile file(expectedPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), installerBytes);
            // The finished installer is the only entry, so no partial file remains beside it.
            EXPECT_EQ(entriesOf(folder.path()), QStringList { QFileInfo(expectedPath).fileName() });
            EXPECT_EQ(files.revealed, QStringList { expectedPath });
            EXPECT_EQ(progress.last(), QString::fromLatin1(c.lastProgress));
            const QString unit = c.fault == Fault::sizeUnknown ? QStringLiteral(" MB") : QStringLiteral("%");
            // The first text is "0" with no unit, set before any byte arrives. All later ones must
            // keep the same unit, percent with a known size and MB without.
            for (const QString& text : progress.mid(1))
                EXPECT_TRUE(text.endsWith(unit)) << text.toStdString();
        } else {
            // A short or missing body never counts, and nothing of it stays in the folder.
            EXPECT_FALSE(result.has_value());
            EXPECT_EQ(entriesOf(folder.path()), QStringList());
            EXPECT_TRUE(files.revealed.isEmpty());
        }
    }
}

TEST_F(AppUpdateServiceTest, CancelMidwayRemovesThePartAndSaysAborted)
{
    auto update = checkedHolder();
    const QString path = control(installerPath(QStringLiteral("1.3.10")));
    // Part of the body arrives, then the service waits: the download is under way.
    service::control({ { "path", path }, { "cutAfter", 100000 }, { "withLength", true }, { "stall", true } });
    QTemporaryDir folder;
    picker.answer = folder.path();

    // A QCoro task starts running when it is called, so the download is under way without being
    // awaited. The task is kept so that its result can be collected after the cancel.
    QCoro::Task<std::optional<QString>> download = update->updateApp();
    // Waits until progress has left "0", so that the cancel hits a body that is really arriving.
    // With 100000 of 524288 bytes sent, it then stalls near 19 percent and cannot finish first.
    ASSERT_TRUE(spinUntil(*update, [&] { return update->downloadProgress().value_or("0") != "0"; }));
    EXPECT_TRUE(update->downloadProgress()->endsWith(u'%'));
    EXPECT_EQ(update->state(), AppState::loading);

    update->cancelUpdate();
    // The cancel shows at once: progress is gone and the abort is set before the task has had a
    // chance to end.
    EXPECT_FALSE(update->downloadProgress().has_value());
    EXPECT_TRUE(update->isAborted());

    // The task still has to finish, since removing the partial file and returning to idle are
    // checked only after this wait. A cancelled download returns no path and raises no error.
    EXPECT_FALSE(wait(std::move(download)).has_value());
    EXPECT_TRUE(update->isAborted());
    EXPECT_FALSE(update->isDownloaded());
    EXPECT_FALSE(update->downloadProgress().has_value());
    EXPECT_EQ(update->state(), AppState::idle);
    EXPECT_EQ(entriesOf(folder.path()), QStringList());
    EXPECT_TRUE(files.revealed.isEmpty());

    // The next attempt starts afresh and is no longer reported as aborted.
    service::reset(path);
    // The picker still answers with the same folder, so this also shows that the cancelled attempt
    // left nothing there that blocks a new download.
    EXPECT_TRUE(wait(update->updateApp()).has_value());
    EXPECT_FALSE(update->isAborted());
    EXPECT_TRUE(update->isDownloaded());
}

TEST_F(AppUpdateServiceTest, CancelledPickerChangesNothingVisible)
{
    auto update = checkedHolder();
    const QString path = control(installerPath(QStringLiteral("1.3.10")));
    // An empty answer stands for a picker the user closed without choosing.
    picker.answer.reset();
    EXPECT_FALSE(wait(update->updateApp()).has_value());
    EXPECT_EQ(picker.asked, 1);
    EXPECT_EQ(update->state(), AppState::idle);
    EXPECT_FALSE(update->downloadProgress().has_value());
    EXPECT_FALSE(update->isDownloaded());
    // Closing the picker is not an abort; that word is kept for a download that was cancelled.
    EXPECT_FALSE(update->isAborted());
    EXPECT_TRUE(update->isUpdateAvailable());
    // The folder is asked for before anything is fetched, so a closed picker costs no request.
    EXPECT_TRUE(service::requests(path).isEmpty());
    EXPECT_TRUE(files.revealed.isEmpty());
}

} // namespace
} // namespace quorvel::test

// The score holder against the local service: opening a score, moving between movements and
// sections, the revision check, the update and the whole-score download.
#include "../controllers/storage_fixture.h"

#include "providers/score_provider.h"

#include <QLocale>
#include <QTest>

namespace quorvel::test {
namespace {

// Drives a ScoreProvider through the event loop against a local service and checks both the state
// it reports and the files it leaves under the storage root. The fixture builds the storage and
// the provider anew for each test. Tests that need an open score start with open(), which sets the
// expected revision, waits for the opening and then for the first section's image. The download
// tests first make the service refuse, cut or stall chosen paths, then compare the counts, the
// stage and the cached bytes with the fixture files. The last test only checks wording and needs
// no service.
QString fixtureStorage(const QString& relative)
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/fixtures/service-data/storage/storage-tests/") + relative;
}

class ScoreProviderTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        storage = makeStorage(true);
        // The provider is built on the storage made just above, so this order cannot be swapped.
        scores = std::make_unique<ScoreProvider>(*storage);
    }
    // GoogleTest calls this even when a fatal assertion ends the test early, so a refused, cut or
    // stalled path does not carry over into the next test.
    void TearDown() override
    {
        for (const QString& path : std::as_const(controlled))
            service::reset(path);
    }
    // A fatal assertion in here returns from this helper only, not from the test that called it.
    void open(const QString& rev = storageScoreRev)
    {
        // The revision given here is what the stored score_rev.json is compared with, so it has to
        // be set before the opening. Passing another value makes a score look outdated.
        scores->setCurrentScoreIdAndRevision(storageScoreId, rev);
        ASSERT_TRUE(wait(scores->openScore(storageScoreId)).has_value());
        // The first movement is made current without being waited for; its image follows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scores->sectionImageFile().has_value(); }, 20000));
    }
    QString audioDir() const { return root + "/" + storageScoreId + "/audio"; }

    // Members are destroyed in reverse order, so the provider declared below goes before the
    // storage it was built on.
    std::unique_ptr<PersistentDataController> storage;
    std::unique_ptr<ScoreProvider> scores;
    // Service paths with a fault set on them. A path is added before its fault is set, so that
    // teardown can lift it.
    QStringList controlled;
};

TEST_F(ScoreProviderTest, OpeningMakesTheFirstSectionCurrent)
{
    open();
    ASSERT_TRUE(scores->currentScore());
    EXPECT_EQ(scores->currentScore()->id, storageScoreId);
    // The current score carries no movements of its own; they are reached through
    // currentMovement(), currentSections() and allSections().
    EXPECT_TRUE(scores->currentScore()->movements.isEmpty());
    EXPECT_EQ(scores->movementIndex(), 0);
    ASSERT_NE(scores->currentMovement(), nullptr);
    EXPECT_EQ(scores->currentMovement()->key, "st-mv-1");
    EXPECT_EQ(scores->currentSections().size(), 2);
    EXPECT_EQ(scores->currentSectionKey(), "st-a");
    EXPECT_EQ(scores->currentTempo(), 60);
    EXPECT_EQ(*scores->sectionImageFile(),
              root + "/" + storageScoreId + "/images/5707a0e5e7a0e5e7a0e5e7a0e5e7a0e5e7a0e5e7-64x32.png");
    EXPECT_TRUE(QFileInfo::exists(*scores->sectionImageFile()));
    EXPECT_FALSE(scores->isLoading());
    // Seen for the first time: up to date, and its revision is recorded.
    EXPECT_TRUE(scores->scoreIsUptoDate());
    // Compared byte for byte, so the file has to be compact JSON without spaces.
    EXPECT_EQ(fileBytes(root + "/" + storageScoreId + "/score_rev.json"), R"({"rev":"storageTestsRev2"})");
    QList<int> numbers;
    for (const Section& section : scores->allSections())
        numbers.append(section.sectionIndex);
    // The index runs on across movements instead of starting again: st-a and st-b of the first
    // movement are 0 and 1, st-c of the second is 2.
    EXPECT_EQ(numbers, QList<int>({ 0, 1, 2 }));
}

// The identifier is taken by value, so the coroutine keeps its own copy while suspended. The
// provider and the flag are references and must outlive it. The flag is set only if openScore()
// returns normally; an exception escaping from it would leave the flag false and the wait would
// run out.
QCoro::Task<void> openAndMark(ScoreProvider& scores, QString id, bool& finished)
{
    co_await scores.openScore(id);
    finished = true;
}

// Whatever goes wrong while a score opens, a failure thrown from inside the work included,
// ends the loading state with its text; whoever waits for the opening is released.
TEST_F(ScoreProviderTest, AFailureWhileOpeningEndsTheLoadingStateWithItsText)
{
    struct Case {
        const char* name;
        ScoreProvider::SetupFunction setup;
        // Only a part of the message, looked for with contains(). In the thrown case it ends with
        // the text that what() gives for std::bad_alloc.
        const char* error;
    };
    const Case cases[] = {
        { "thrown", [](const InitScore&, const RemoteAddresses&) -> Result<Score> { throw std::bad_alloc(); },
          "could not be opened: std::bad_alloc" },
        { "refused", [](const InitScore&, const RemoteAddresses&) -> Result<Score> { return fail("no tempos"); },
          "could not be set up: no tempos" },
    };
    for (const Case& c : cases) {
        // A provider of its own for each case, with the failing function in place of the normal
        // set-up, so nothing is left from the case before.
        ScoreProvider failing(*storage, c.setup);
        failing.setCurrentScoreIdAndRevision(storageScoreId, storageScoreRev);
        bool finished = false;
        QCoro::Task<void> opening = openAndMark(failing, storageScoreId, finished);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000)) << c.name;
        EXPECT_FALSE(failing.isLoading()) << c.name;
        // A failed set-up must leave no half-opened score behind.
        EXPECT_FALSE(failing.currentScore().has_value()) << c.name;
        EXPECT_TRUE(failing.loadError().contains(c.error)) << c.name << ": " << failing.loadError().toStdString();
    }
}

TEST_F(ScoreProviderTest, MovingBetweenMovementsAndSections)
{
    open();
    // Changing the movement also selects its first section, here st-c.
    wait(scores->setMovementIndex(1));
    EXPECT_EQ(scores->currentMovement()->key, "st-mv-2");
    EXPECT_EQ(scores->currentSectionKey(), "st-c");
    // A section without an image keeps the image of the section before.
    EXPECT_TRUE(scores->sectionImageFile().has_value());

    // A stale key is ignored.
    const std::optional<Section> kept = wait(scores->setCurrentSection("st-a"));
    // st-a belongs to the first movement while the second is current, so the call changes nothing
    // and returns the section that stays.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->key, "st-c");
    EXPECT_EQ(scores->currentSectionKey(), "st-c");

    // Coming back from the performance screen restores movement and section quietly.
    wait(scores->restoreCurrentSection("st-mv-1", "st-b"));
    EXPECT_EQ(scores->movementIndex(), 0);
    // The section object and the section key are separate state. Restoring moves the object to
    // st-b but leaves the key at st-c, so code reading one cannot assume the other.
    EXPECT_EQ(scores->currentSection()->key, "st-b");
    EXPECT_EQ(scores->currentSectionKey(), "st-c");

    // Asking for the open score again only checks the revision.
    scores->setCurrentScoreIdAndRevision(storageScoreId, "someNewerRev");
    ASSERT_TRUE(wait(scores->openScore(storageScoreId)));
    // The file still records storageTestsRev2, which differs from someNewerRev. The section
    // checked next shows that the score was not loaded afresh, as that would have gone back to
    // st-a.
    EXPECT_FALSE(scores->scoreIsUptoDate());
    EXPECT_EQ(scores->currentSection()->key, "st-b");
}

TEST_F(ScoreProviderTest, StoredRevisionDifferingFromTheLibraryOffersAnUpdate)
{
    // Written before the opening, so the provider finds an older revision instead of recording the
    // current one as it does for a score seen for the first time.
    putFile(root + "/" + storageScoreId + "/score_rev.json", R"({"rev":"storageTestsRev1"})");
    open();
    EXPECT_FALSE(scores->scoreIsUptoDate());
    wait(scores->updateCurrentScore());
    EXPECT_TRUE(scores->scoreIsUptoDate());
    EXPECT_FALSE(scores->isLoading());
    EXPECT_EQ(fileBytes(root + "/" + storageScoreId + "/score_rev.json"), R"({"rev":"storageTestsRev2"})");
    EXPECT_EQ(scores->currentScore()->rev, storageScoreRev);
}

TEST_F(ScoreProviderTest, WholeScoreDownload)
{
    open();
    const QStringList files = { "1/A/StorageTests_1_A_60.mp3", "1/A/StorageTests_1_A_70.mp3",
                                "1/B/StorageTests_1_B_60.mp3", "1/B/StorageTests_1_B_70.mp3",
                                "2/C/StorageTests_2_C_60.mp3", "2/C/StorageTests_2_C_70.mp3" };
    struct Case {
        const char* name;
        QString refused; // a file the storage refuses, or none
        QString cut;     // a file whose body the storage cuts short, or none
        int missing;     // files the download ends without
        qsizetype cached;
    };
    // The index picks the affected recording: files.at(3) is 1_B_70 and files.at(4) is 2_C_60.
    // Either fault leaves one file missing and five of the six recordings cached.
    const Case cases[] = {
        { "one refused", files.at(3), {}, 1, 5 },
        { "one cut short", {}, files.at(4), 1, 5 },
        { "all complete", {}, {}, 0, 6 },
    };
    for (const Case& c : cases) {
        // Recordings cached by the case before would otherwise hide the fault set for this one.
        QDir(audioDir()).removeRecursively();
        if (!c.refused.isEmpty()) {
            controlled.append(storagePath(c.refused));
            service::answerStatus(storagePath(c.refused), 404);
        }
        if (!c.cut.isEmpty()) {
            controlled.append(storagePath(c.cut));
            service::cutBody(storagePath(c.cut), 50, true);
        }
        QList<double> progress;
        // The lambda refers to a list local to this pass of the loop, so the connection has to be
        // cut before the list goes out of scope.
        auto connection = QObject::connect(scores.get(), &ScoreProvider::changed,
                                           [&] { progress.append(scores->progressDownload()); });
        wait(scores->saveAudioFiles());
        QObject::disconnect(connection);
        // Lifted after each case, or the file refused in the first would be missing in the later
        // ones too.
        for (const QString& path : std::as_const(controlled))
            service::reset(path);
        // The ring stays at the share reached, and is empty once everything is here.
        const OfflineDownload& download = scores->offlineDownload();
        const int total = download.progress().filesTotal;
        EXPECT_EQ(total, 10) << c.name; // six recordings, two click tracks, two pages
        // With one file missing the share is 9 / 10 = 0.9. With none missing it is 0.0, not 1.0.
        EXPECT_DOUBLE_EQ(scores->progressDownload(), c.missing ? double(total - c.missing) / total : 0.0) << c.name;
        EXPECT_EQ(download.stage(), c.missing ? OfflineDownload::Stage::failed : OfflineDownload::Stage::ready) << c.name;
        EXPECT_EQ(download.copyOf(scores->currentScore()->id).missing, c.missing) << c.name;
        // Five of ten files done must have been reported on the way, so progress moves during the
        // download and not just at its end.
        EXPECT_TRUE(progress.contains(0.5)) << c.name;
        EXPECT_EQ(QDir(audioDir()).entryList({ "*.mp3" }, QDir::Files).size(), c.cached) << c.name;
        // Whatever is cached is whole.
        for (const QString& file : files) {
            const QString cached = audioDir() + "/" + file.section('/', -1);
            // The missing recording is skipped here; the count above has already accounted for it.
            if (QFileInfo::exists(cached)) {
                EXPECT_EQ(fileBytes(cached), fileBytes(fixtureStorage(file))) << c.name << file.toStdString();
            }
        }
    }
}

TEST_F(ScoreProviderTest, ACancelledDownloadEndsAtOnceSaysWhatIsMissingAndTheNextOneCompletesIt)
{
    open();
    QDir(audioDir()).removeRecursively();
    const QString stalled = storagePath("1/A/StorageTests_1_A_70.mp3");
    controlled.append(stalled);
    service::stall(stalled);
    const OfflineDownload& download = scores->offlineDownload();
    // The task is kept and not awaited yet, since it cannot complete while one file is held back.
    auto first = scores->saveAudioFiles();
    // Everything but the file the service holds back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return download.progress().filesTotal > 0
                                             && download.progress().filesDone == download.progress().filesTotal - 1; },
                                20000))
        << int(download.stage()) << " " << download.progress().filesDone << " of " << download.progress().filesTotal;
    EXPECT_EQ(download.stage(), OfflineDownload::Stage::downloading);
    EXPECT_GT(download.progress().bytesDone, 0);
    // The size is formatted with the C locale, SI units and one decimal, so the expected text does
    // not depend on the machine's language.
    EXPECT_EQ(offlineStatusText(download.stage(), download.progress(), {}),
              QStringLiteral("Downloading for offline use: 9 of 10 files, %1")
                  .arg(QLocale::c().formattedDataSize(download.progress().bytesDone, 1, QLocale::DataSizeSIFormat)));

    scores->cancelDownload();
    // Nothing is awaited between the cancelling and these checks: the stage, the running flag and
    // the count of missing files must be right as soon as cancelDownload() returns.
    EXPECT_EQ(download.stage(), OfflineDownload::Stage::cancelled);
    EXPECT_FALSE(download.isRunning());
    const OfflineCopy copy = download.copyOf(storageScoreId);
    EXPECT_EQ(copy.state, OfflineCopy::State::partial);
    EXPECT_EQ(copy.missing, 1);
    EXPECT_EQ(offlineStatusText(download.stage(), download.progress(), copy), "Download cancelled: 1 of 10 files missing");

    service::reset(stalled);
    // The cancelled task is awaited to its end before the next download starts, so the two do not
    // overlap.
    wait(std::move(first));
    wait(scores->saveAudioFiles());
    EXPECT_EQ(download.stage(), OfflineDownload::Stage::ready);
    EXPECT_EQ(download.copyOf(storageScoreId).state, OfflineCopy::State::complete);
    EXPECT_EQ(scores->progressDownload(), 0.0);
}

TEST(OfflineTexts, FailuresAreWordedForThePerformer)
{
    struct Case {
        const char* error;
        const char* why;
    };
    // Two errors begin with the same words, "Failed to download audio file", but the one that goes
    // on to "is not a whole recording" needs another reason. The more specific text must therefore
    // win over the shared beginning.
    const Case cases[] = {
        { "Connection refused", "the content service could not be reached" },
        { "Host 127.0.0.1 not found", "the content service could not be reached" },
        { "Failed to download audio file", "the service does not have them" },
        { "x_click.json was not available from the service", "the service does not have them" },
        { "Failed to download audio file: a.mp3 is not a whole recording: cut short", "what the service sent was not a usable file" },
        { "cannot create directory /x", "they could not be saved on this computer" },
        { "something else", "they could not be downloaded" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(offlineFailureText(3, 126, c.error), QStringLiteral("3 of 126 files not downloaded: ") + c.why) << c.error;
    // The wording keeps the plural "files" for a count of one.
    EXPECT_EQ(offlineFailureText(1, 126, "Connection refused"), "1 of 126 files not downloaded: the content service could not be reached");
}

} // namespace
} // namespace quorvel::test

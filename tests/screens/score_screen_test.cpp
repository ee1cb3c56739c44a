// The score screen on the real holders against the local content service, playing through the
// manual audio device in virtual time: the download group with its revision, offline and
// double-press cases, the panels' texts, the replace prompt, the start button,
// the section preview and the keyboard.
#include "support/app_fixture.h"
#include "support/content_service.h"
#include "support/wait.h"

#include "actions/open_score.h"
#include "audio/manual_device.h"
#include "components/fading_label.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/outlined_button.h"
#include "components/page_pictures.h"
#include "components/progress_ring.h"
#include "components/question_dialog.h"
#include "components/score/mvt_sections.h"
#include "components/score/mvt_sections_head.h"
#include "components/score/score_icons.h"
#include "components/score/score_movement.h"
#include "components/score/score_movements.h"
#include "components/score/score_navigation.h"
#include "components/score/score_section.h"
#include "components/score/score_sections.h"
#include "components/score/section_image_panel.h"
#include "components/score/show_prompt.h"
#include "components/score/start_session_button.h"
#include "components/standart_button.h"
#include "layout/responsive_layout.h"
#include "layout/status_bar.h"
#include "layout/status_texts.h"
#include "controllers/offline_copy.h"
#include "controllers/persistent_data_controller.h"
#include "models/tempo_range.h"
#include "providers/app_connection.h"
#include "providers/playlist/playlist_provider.h"
#include "screens/score_screen.h"
#include "services/remote_addresses.h"

#include <QDir>
#include <QLocale>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

namespace quorvel::test {
namespace {

// The service has to hold a score under this id; open() puts the id in a library item and looks
// for the same id in the library's list.
const QString testScoreId = QStringLiteral("score-screen-tests");
// openTestScore lists this revision unless told otherwise, so the cached copy counts as current. A
// test that passes another string makes the same copy look out of date without changing anything
// on the service.
const QString testScoreRev = QStringLiteral("scoreScreenRev0000001");

// The helpers read the holders and look the widgets up at each call, so a test can go back to the
// library and open another score without carrying references over. The expected texts and keys,
// such as ss-open or Romanza, come from the service's data and have to change with it.
class ScoreScreenTest : public AppFixture {
protected:
    // The device is put in place before the base set-up, so that it is there when the app is
    // built, and the render hook after it, because scheduler() goes through the app's context. The
    // hook renders 48 frames for each millisecond: advancing the clock by 100 ms renders 4800
    // frames.
    void SetUp() override
    {
        auto device = std::make_unique<audio::ManualDevice>();
        // The plain pointer is taken before the move, which leaves the local device empty.
        manual = device.get();
        audioDevice = std::move(device);
        AppFixture::SetUp();
        // Virtual time renders its span on the manual device, so positions follow the clock.
        scheduler().setRenderHook([this](qint64 fromMs, qint64 toMs) { manual->render(int((toMs - fromMs) * 48)); });
        waitForLibrary();
    }

    // The cast is unchecked: it holds only while the fixture runs the app on a VirtualScheduler.
    VirtualScheduler& scheduler() const { return static_cast<VirtualScheduler&>(context().scheduler); }
    ScoreScreen& screen() const
    {
        // The navigation index picks the screen and the cast relies on that index belonging to
        // ScoreScreen, so the two have to change together.
        return *static_cast<ScoreScreen*>(layout().screenStack().buildScreen(NavigationProvider::score));
    }
    ScoreNavigation& row() const { return *screen().navigationRow(); }
    MvtSections& panels() const { return *screen().panels(); }

    // Runs the event loop until the condition holds, for at most 15 seconds of real time. A
    // failure here leaves only this helper, so the calling test carries on with its next line;
    // what follows a wait may therefore run with the condition unmet.
    static void until(const std::function<bool()>& done, const char* what)
    {
        ASSERT_TRUE(QTest::qWaitFor(done, 15000)) << what;
    }

    // Opens a score as a click in the library does, with the revision the library lists (or,
    // when one is given, as the library would list it after a new revision was published).
    void open(const QString& id, const QString& revision = {})
    {
        // The item starts with nothing but the id, so a score that the library does not list is
        // still tried, with an empty revision unless one was given.
        LibraryItem item;
        item.id = id;
        for (const LibraryItem& listed : context().library.library()) {
            if (listed.id == id)
                item = listed;
        }
        // Only the revision is replaced, after the listed item was copied, so the title and the
        // other listed fields stay as the library has them.
        if (!revision.isEmpty())
            item.rev = revision;
        // ASSERT_TRUE also covers the opening itself: a false outcome stops here, before the wait
        // below could run into its time limit.
        ASSERT_TRUE(wait(openScoreFromLibrary({ context().score, context().library, context().navigation }, item,
                                              OpenedFrom::grid)));
        ScoreProvider& score = context().score;
        // A section without an image counts as arrived once it is chosen; one with an image also
        // needs its file. Waiting for the loading flag alone would let tests look at the panel
        // before its picture is there.
        until([&] {
            const std::optional<Section>& section = score.currentSection();
            return !score.isLoading() && section && (!section->sectionImage || score.sectionImageFile());
        }, "the first section's page did not arrive");
        // Running animations are brought to their end so that the checks that follow read settled
        // values.
        finishAnimations();
    }

    void openTestScore(const QString& revision = testScoreRev) { open(testScoreId, revision); }

    void backToLibrary()
    {
        // The screen is left through the navigation holder rather than by a click, and the events
        // are then processed so that work queued by the change is done before the next score
        // opens.
        context().navigation.setNavigationIndex(NavigationProvider::library);
        QCoreApplication::processEvents();
    }

    // Positions count from 0 in the order shown: in the test score 0 is "Allegro con brio" and 1
    // is "Romanza". The position has to be within the list, as at() does not accept one outside
    // it.
    ScoreMovement* movementRow(int position) const { return panels().movements()->movements().at(position); }

    // Reads the playlist holder and not the buttons, so a comparison with it shows that a press
    // reached the playlist. The keys come in the playlist's order, which need not be the order of
    // the presses.
    QStringList ticked() const
    {
        QStringList keys;
        for (const SessionMovement& movement : context().playlist.playlist().sessionMovements())
            keys << movement.movementKey;
        return keys;
    }

    // Whether the score's document is in the cache (reading it would fetch it again online).
    bool cachedDocument(const QString& id) const
    {
        // A root directory that cannot be had counts as no cached document, so a test expecting
        // false should first have seen true, as the delete test does.
        const Result<QString> root = app->storage().rootDirectory();
        return root && QFileInfo::exists(*root + QStringLiteral("/score_") + id + QStringLiteral(".json"));
    }

    bool cachedImages(const QString& id) const
    {
        // QDir::isEmpty is also true for a directory that does not exist, so a removed images
        // folder and an empty one both count as no images.
        const Result<QString> images = app->storage().directories().imagesDirectory(id);
        return images && !QDir(*images).isEmpty();
    }

    // Not owned: the device was handed over in SetUp, and this pointer is for rendering and
    // listening only.
    audio::ManualDevice* manual = nullptr;
};

// Both openings meet the same cached document; only the listed revision differs. That difference
// alone has to swap the delete button for the update button, and the update has to swap them back.
TEST_F(ScoreScreenTest, RevisionChoosesTheDeleteOrTheTurningUpdateButtonUntilUpdated)
{
    openTestScore();
    EXPECT_TRUE(row().deleteButton()->isVisible());
    EXPECT_FALSE(row().updateButton()->isVisible());
    EXPECT_FALSE(row().isTurning());
    EXPECT_EQ(screen().head()->stateText(), "");

    // The library now lists a newer revision than the one cached.
    backToLibrary();
    openTestScore(QStringLiteral("scoreScreenRev0000002"));
    EXPECT_FALSE(row().deleteButton()->isVisible());
    EXPECT_TRUE(row().updateButton()->isVisible());
    EXPECT_EQ(row().updateButton()->toolTip(), "Score update available, press to update");
    EXPECT_TRUE(row().isTurning());
    EXPECT_EQ(screen().head()->stateText(), "Update available");

    QTest::mouseClick(row().updateButton(), Qt::LeftButton);
    // Both conditions are needed: the loading flag may be down before the update has begun, while
    // the up-to-date flag stays down until the newer copy counts as current.
    until([&] { return !context().score.isLoading() && context().score.scoreIsUptoDate(); }, "the update did not end");
    // Lets the widgets catch up with the holder before they are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(row().deleteButton()->isVisible());
    EXPECT_FALSE(row().updateButton()->isVisible());
    EXPECT_FALSE(row().isTurning());
    // The turning may stop at any angle, so the glyph has to be put back upright and not just
    // halted.
    EXPECT_EQ(row().updateButton()->glyphRotation(), 0.0);
    EXPECT_EQ(screen().head()->stateText(), "");
    EXPECT_TRUE(cachedDocument(testScoreId));
}

TEST_F(ScoreScreenTest, DeleteAsksFirstRemovesTheLocalCopyAndSaysWhatWasFreed)
{
    openTestScore();
    // The document and the images are shown to be there first; otherwise their absence at the end
    // would prove nothing.
    ASSERT_TRUE(cachedDocument(testScoreId));
    ASSERT_TRUE(cachedImages(testScoreId));
    // Measured before the delete, because the closing message names this size and the files are
    // gone by then.
    const qint64 bytes = context().score.localCopyBytes();
    ASSERT_GT(bytes, 0);
    // Looked up by object name at each call, giving null while no question exists. Holding the
    // pointer would not do, as the dialog goes away between the rounds.
    auto question = [&] { return app->window().findChild<QuestionDialog*>("deleteLocalCopyQuestion"); };

    // Keep, or Escape: nothing goes.
    for (const bool escape : { false, true }) {
        QTest::mouseClick(row().deleteButton(), Qt::LeftButton);
        until([&] { return question() && question()->isVisible(); }, "the question did not open");
        EXPECT_EQ(question()->title(), "Delete the local copy?");
        EXPECT_TRUE(question()->text().contains(context().score.currentScore()->shortTitle));
        if (escape)
            QTest::keyClick(question(), Qt::Key_Escape);
        else
            QTest::mouseClick(question()->answerButton("Keep"), Qt::LeftButton);
        // A dialog already destroyed and one merely hidden both count as closed, so the null check
        // comes first.
        until([&] { return !question() || !question()->isVisible(); }, "the question did not close");
        // processEvents alone does not carry out deferred deletes. Sending them here makes sure
        // the next round finds its own dialog and not the closed one from this round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(cachedDocument(testScoreId));
    }

    QTest::mouseClick(row().deleteButton(), Qt::LeftButton);
    until([&] { return question() && question()->isVisible(); }, "the question did not open");
    QTest::mouseClick(question()->answerButton("Delete"), Qt::LeftButton);
    // The document's disappearance is the sign that the delete ran; the images are checked right
    // after it.
    until([&] { return !cachedDocument(testScoreId); }, "the local copy was not deleted");
    EXPECT_FALSE(cachedImages(testScoreId));
    // Deleting removes files only: the score stays open from memory, with its id and title still
    // at hand for the message.
    EXPECT_TRUE(screen().isShowingScore());
    ASSERT_TRUE(context().score.currentScore());
    EXPECT_EQ(context().score.currentScore()->id, testScoreId);
    MessageBar* bar = MessageBar::of(&row());
    ASSERT_TRUE(bar);
    until([&] { return bar->isShowing(); }, "nothing was said");
    // The size is written in the C locale with one decimal and SI units, so 1500000 bytes would
    // read "1.5 MB" whatever the machine's own language is.
    EXPECT_EQ(bar->text(), QStringLiteral("Local copy of %1 deleted: %2 freed")
                               .arg(context().score.currentScore()->shortTitle,
                                    QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat)));
}

// The second opening lists a newer revision, which brings the update button up, so that both
// download and update can be pressed while offline.
TEST_F(ScoreScreenTest, OfflineTheGroupIsFaintSaysWhyAndItsButtonsDoNothing)
{
    openTestScore();
    backToLibrary();
    openTestScore(QStringLiteral("scoreScreenRev0000002"));
    ASSERT_TRUE(row().updateButton()->isVisible());
    // The connection monitor is driven by hand. The status is asserted at once, without a wait,
    // because everything below depends on the app taking itself as offline.
    monitor->report(false);
    ASSERT_EQ(context().connection.status(), AppState::offline);
    EXPECT_DOUBLE_EQ(row().groupOpacity(), 0.4);
    EXPECT_EQ(row().downloadButton()->toolTip(), "Unable to download in offline mode");
    EXPECT_EQ(row().deleteButton()->toolTip(),
              "If you delete the score, it wont be accessible until app is online again");

    QTest::mouseClick(row().downloadButton(), Qt::LeftButton);
    QTest::mouseClick(row().updateButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Three separate traces of a started download or update are ruled out: a running download,
    // progress, and a loading score.
    EXPECT_EQ(row().downloadsRunning(), 0);
    EXPECT_EQ(context().score.progressDownload(), 0.0);
    EXPECT_FALSE(context().score.isLoading());
    // The refused press leaves the update on offer, so the button goes on turning.
    EXPECT_TRUE(row().isTurning());

    // The delete button, as it shows for a current copy, refuses too.
    context().score.setScoreIsUptoDate(true);
    // Setting the flag on the holder brings the delete button up in place of the update button; a
    // real update could not run offline.
    ASSERT_TRUE(row().deleteButton()->isVisible());
    QTest::mouseClick(row().deleteButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(cachedDocument(testScoreId));

    // Coming back online restores the opacity and both tooltips in place, without the score being
    // opened again.
    monitor->report(true);
    EXPECT_DOUBLE_EQ(row().groupOpacity(), 1.0);
    EXPECT_EQ(row().downloadButton()->toolTip(), "Download");
    EXPECT_EQ(row().deleteButton()->toolTip(), "Delete score");
}

TEST_F(ScoreScreenTest, DownloadPressedTwiceLeavesEveryRecordingWholeInTheCache)
{
    openTestScore();
    // The ring shows the holder's progress.
    context().score.setProgressDownload(0.4);
    // value_or(-1) turns a ring without a value into a plain mismatch, since -1 is no progress the
    // holder would report.
    EXPECT_DOUBLE_EQ(row().progressRing()->value().value_or(-1), 0.4);
    context().score.setProgressDownload(0.0);

    // A second press while the download runs starts no second one.
    QTest::mouseClick(row().downloadButton(), Qt::LeftButton);
    // There is no wait between the two presses, so the second one meets the first download still
    // running; the count of 1 below shows that it added nothing.
    QTest::mouseClick(row().downloadButton(), Qt::LeftButton);
    EXPECT_EQ(row().downloadsRunning(), 1);
    EXPECT_TRUE(row().cancelDownloadButton()->isVisible());
    until([&] { return row().downloadsRunning() == 0; }, "the download did not end");
    // Progress goes back to 0 at the end rather than staying at 1, and the ring follows it.
    EXPECT_EQ(context().score.progressDownload(), 0.0);
    EXPECT_EQ(row().progressRing()->value().value_or(-1), 0.0);
    EXPECT_FALSE(row().cancelDownloadButton()->isVisible());
    EXPECT_TRUE(row().offlineStatus()->text().startsWith("Ready offline: ")) << row().offlineStatus()->text().toStdString();

    // Every recording and stem is in the cache byte for byte as the service has it, and nothing
    // else is there (no file left half-written under another name).
    const Result<QString> directory = app->storage().directories().audioDirectory(testScoreId);
    ASSERT_TRUE(directory);
    QStringList expected;
    // The list of files comes from the app's own reckoning of what the score needs offline. Kinds
    // other than recordings are skipped because only the audio directory is compared.
    for (const OfflineFile& file : offlineFiles(app->storage(), *context().score.currentScore())) {
        if (file.kind != CachedKind::recording)
            continue;
        // The name in the cache is derived from the source address by the same function the app
        // offers for it, so the test does not repeat the naming rule.
        const QString name = RemoteAddresses::audioFileName(file.source);
        // Beside every recording, the record of what was verified.
        expected << name << name + QStringLiteral(".verified");
        QFile cached(QDir(*directory).filePath(name));
        // Cutting the storage base off the source leaves the path below it, which is also the path
        // below the service's storage folder: with a base of 30 characters, mid(30) keeps
        // everything from the 31st on.
        QFile original(service::dataDir() + QStringLiteral("/storage/") + file.source.mid(service::storageBase().size()));
        ASSERT_TRUE(cached.open(QIODevice::ReadOnly)) << name.toStdString();
        ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << original.fileName().toStdString();
        EXPECT_EQ(cached.readAll(), original.readAll()) << name.toStdString();
    }
    // Sorted to match the listing, which comes by name. Hidden files are listed too, so a leftover
    // whose name starts with a dot would also make the comparison fail.
    expected.sort();
    EXPECT_EQ(QDir(*directory).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST_F(ScoreScreenTest, TempoLineNamesTheFirstAndLastTempoAndTheStep)
{
    struct Case {
        QList<int> lowestHighest;
        int step;
        QString expected;
    };
    // The last tempo named is the last step that does not pass the highest. From 60 in steps of 4
    // come 60, 64 and 68; the next, 72, is within a highest of 72 but beyond 70, so the second
    // case ends on 68. With 72 to 72 the first and last tempo are the same.
    const Case cases[] = {
        { { 60, 72 }, 4, "Available tempos: 60 - 72 bpm, with a step of 4" },
        { { 60, 70 }, 4, "Available tempos: 60 - 68 bpm, with a step of 4" },
        { { 72, 72 }, 6, "Available tempos: 72 - 72 bpm, with a step of 6" },
    };
    for (const Case& c : cases) {
        Section section;
        section.step = c.step;
        section.tempoRangeFull = c.lowestHighest;
        // The range is expanded by the app's own function, so the cases cover the expansion and
        // the wording together.
        section.tempoRange = expandTempoRange(c.lowestHighest, c.step);
        EXPECT_EQ(tempoLineText(section), c.expected) << c.expected.toStdString();
    }

    // On the screen it follows the chosen section: "Solo_entry" runs from 60 to 70 in steps of 4.
    openTestScore();
    QTest::mouseClick(panels().sections()->section(QStringLiteral("ss-solo")), Qt::LeftButton);
    // The choice may take effect after the click returns, so the test waits for the holder's key
    // before it reads the line.
    until([&] { return context().score.currentSectionKey() == "ss-solo"; }, "the section was not chosen");
    EXPECT_EQ(panels().tempoLine()->text(), "Available tempos: 60 - 68 bpm, with a step of 4");
}

TEST_F(ScoreScreenTest, SectionNamesShowBlanksForUnderscoresAndLowerCaseOnTablets)
{
    struct Case {
        QString name;
        bool tablet;
        QString shown;
    };
    // "C_1_Coda" has two underscores, which shows that more than the first one is replaced; its
    // capitals stay because the name is not shown on a tablet there.
    const Case cases[] = {
        { "Opening_tutti", false, "Opening tutti" },
        { "Opening_tutti", true, "opening tutti" },
        { "C_1_Coda", false, "C 1 Coda" },
        { "Cadenza", true, "cadenza" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(sectionDisplayName(c.name, c.tablet), c.shown) << c.name.toStdString();

    openTestScore();
    // The texts are read anew at each call, so the same lambda serves before and after the resize.
    auto shownNames = [&] {
        QStringList names;
        for (ScoreSection* section : panels().sections()->sections())
            names << section->text();
        return names;
    };
    EXPECT_EQ(shownNames(), (QStringList { "Opening tutti", "Solo entry", "Cadenza" }));
    // At this width the screen counts as a tablet. The names have to change on the sections
    // already shown, without the score being opened again.
    resize(980, 700);
    EXPECT_TRUE(screen().isTablet());
    EXPECT_EQ(shownNames(), (QStringList { "opening tutti", "solo entry", "cadenza" }));
    // The marker's chevron: full for a section that continues, faint for one that does not.
    EXPECT_TRUE(panels().sections()->section(QStringLiteral("ss-open"))->marks().autoContinue);
    // hasMarker and autoContinue are separate flags: "ss-solo" has a marker although it does not
    // continue, while "ss-cadenza" has no marker at all.
    EXPECT_TRUE(panels().sections()->section(QStringLiteral("ss-solo"))->marks().hasMarker);
    EXPECT_FALSE(panels().sections()->section(QStringLiteral("ss-solo"))->marks().autoContinue);
    EXPECT_FALSE(panels().sections()->section(QStringLiteral("ss-cadenza"))->marks().hasMarker);
}

TEST_F(ScoreScreenTest, ReplacePromptKeepsThePlaylistOnNoAndReplacesItOnYes)
{
    openTestScore();
    QTest::mouseClick(movementRow(0)->playlistButton(), Qt::LeftButton);
    // The playlist now belongs to the test score, which is what makes a press on another score's
    // movement ask first.
    ASSERT_EQ(ticked(), QStringList { "ss-mv-1" });
    backToLibrary();
    open(violinId);
    ASSERT_EQ(context().score.currentScoreId(), violinId);

    struct Case {
        const char* answer;
        bool replace;
        QStringList playlist;
    };
    // Taken from the opened score instead of written out, so the expectation follows whatever its
    // first movement is.
    const QString offered = context().score.currentScore()->setupMovements.first().key;
    // The order matters: "No" leaves the playlist with the test score, so the next press asks
    // again. After "Yes" it belongs to the violin score and the question would have no reason to
    // appear.
    const Case cases[] = {
        { "No, close window", false, { "ss-mv-1" } },
        { "Yes, replace", true, { offered } },
    };
    for (const Case& c : cases) {
        QTest::mouseClick(movementRow(0)->playlistButton(), Qt::LeftButton);
        ASSERT_TRUE(screen().prompt()->isVisible()) << c.answer;
        // The prompt names the score whose movements are in the playlist, not the one on screen.
        EXPECT_EQ(screen().prompt()->scoreText(), "Ada Fixture - Test Concerto");
        StandartButton* answer = c.replace ? screen().prompt()->replaceButton() : screen().prompt()->closeButton();
        EXPECT_EQ(answer->text(), c.answer);
        QTest::mouseClick(answer, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(screen().prompt()->isVisible()) << c.answer;
        EXPECT_EQ(ticked(), c.playlist) << c.answer;
    }
    EXPECT_EQ(context().playlist.playlist().currentScore()->id, violinId);
}

TEST_F(ScoreScreenTest, StartButtonBuildsThePlaylistAndEndsOnThePracticeScreenLoadingTheFirstSection)
{
    openTestScore();
    StartSessionButton* start = panels().movements()->startButton();
    EXPECT_EQ(start->text(), "Playlist Empty");
    EXPECT_FALSE(start->isEnabled());
    // The second movement is ticked before the first; the texts and the sections below still come
    // in the score's order, not in that of the presses.
    QTest::mouseClick(movementRow(1)->playlistButton(), Qt::LeftButton);
    QTest::mouseClick(movementRow(0)->playlistButton(), Qt::LeftButton);
    EXPECT_EQ(start->text(), "Start Session");
    EXPECT_EQ(panels().movements()->playlistScoreText(), "Ada Fixture - Test Concerto");
    EXPECT_EQ(panels().movements()->playlistMovementsText(), "Allegro con brio, Romanza");

    QTest::mouseClick(start, Qt::LeftButton);
    // The practice screen is reached at once, without a wait, while the recordings are still
    // loading; the loading flag below confirms this.
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::practice));
    QStringList sections;
    for (const Section& section : context().playlist.playlist().sections())
        sections << section.key;
    // The first three sections belong to the first movement and "ss-theme" to the second, so the
    // session runs through the ticked movements one after the other.
    EXPECT_EQ(sections, (QStringList { "ss-open", "ss-solo", "ss-cadenza", "ss-theme" }));
    EXPECT_TRUE(context().playlist.isSessionLoading());
    // A pool under the section's key is the sign that its recording has arrived; until then the
    // lookup gives null.
    until([&] { return context().playlist.sources().pool(QStringLiteral("ss-open")) != nullptr; },
          "the first section's recording was not loaded");
}

// Ticked on one score, then another opened without answering a prompt: the button says it
// starts the other score, and does.
TEST_F(ScoreScreenTest, StartButtonNamesAndStartsThePlaylistsOwnScore)
{
    openTestScore();
    // Only the second movement is ticked. It holds the single section "ss-theme", which makes the
    // session's contents easy to tell from those of the score on screen.
    QTest::mouseClick(movementRow(1)->playlistButton(), Qt::LeftButton);
    backToLibrary();
    open(violinId);
    StartSessionButton* start = panels().movements()->startButton();
    EXPECT_EQ(start->target(), StartSessionTarget::playlistScore);
    EXPECT_EQ(start->text(), "Start Other Score");
    EXPECT_EQ(start->toolTip(), "The playlist holds movements of Ada Fixture - Test Concerto: this starts them");
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::practice));
    // Asserted and not merely expected, because first() below needs a list that is not empty.
    ASSERT_EQ(context().playlist.playlist().sections().size(), 1);
    EXPECT_EQ(context().playlist.playlist().sections().first().key, "ss-theme");
}

TEST_F(ScoreScreenTest, PlayButtonPreviewsTheSectionAndItsIconFollowsPlaying)
{
    openTestScore();
    IconButton* play = panels().playButton();
    EXPECT_EQ(play->toolTip(), "Play section");
    EXPECT_EQ(play->icon(), ScoreIcons::play);
    QTest::mouseClick(play, Qt::LeftButton);
    // The icon is read only after the transport reports playing, because it follows the transport
    // and not the press.
    until([&] { return context().playlist.transport().isPlaying(); }, "the preview did not start");
    EXPECT_EQ(play->icon(), ScoreIcons::stop);
    // The section sounds on the output.
    scheduler().advance(100);
    const std::span<const float> heard = manual->render(4800);
    // One sample other than zero is enough; the test asks whether the section is heard, not how it
    // sounds.
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](float sample) { return sample != 0.0f; }));
    QTest::mouseClick(play, Qt::LeftButton);
    until([&] { return !context().playlist.transport().isPlaying(); }, "the preview did not stop");
    EXPECT_EQ(play->icon(), ScoreIcons::play);
}

TEST_F(ScoreScreenTest, ThePageIsMadeAwayFromTheWindowAndDrawnPixelForPixel)
{
    openTestScore();
    SectionImagePanel* panel = panels().image();
    ASSERT_EQ(panel->shows(), SectionImagePanel::Shows::image);
    EXPECT_EQ(panel->accessibleName(), "Page where the section starts");
    // Pictures still being made are finished first, since the grab below takes whatever the panel
    // can draw at that moment.
    for (PagePictures* pages : panel->findChildren<PagePictures*>())
        pages->finish();
    // What the panel draws is the page as fitted for its size, centred on whole pixels.
    const QString file = *context().score.sectionImageFile();
    // The page is fitted again here for the panel's size in device pixels, so the expected colours
    // come from the same routine and not from a stored picture.
    const QImage expected = PagePictures::fitted(file, panel->size() * panel->devicePixelRatioF());
    ASSERT_FALSE(expected.isNull());
    const QImage drawn = panel->grab().toImage();
    // Integer halves keep the corner on whole pixels: a page 301 wide in a panel 400 wide starts
    // at 49, not 49.5. A half-pixel start would blend neighbouring pixels and break the exact
    // comparison.
    const QPoint corner((panel->width() - expected.width()) / 2, (panel->height() - expected.height()) / 2);
    // Two points away from the centre line: on a page of 300 by 400 they are (75, 200) and (225,
    // 133). A page that is shifted or scaled can match at one point by chance more easily than at
    // two.
    for (const QPoint at : { QPoint(expected.width() / 4, expected.height() / 2), QPoint(expected.width() * 3 / 4, expected.height() / 3) })
        EXPECT_EQ(drawn.pixelColor(corner + at), expected.pixelColor(at)) << at.x() << "," << at.y();
}

TEST_F(ScoreScreenTest, TabReachesEveryMovementSectionAndButtonEachWithItsName)
{
    openTestScore();
    row().backButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached;
    // Each widget is noted before Tab moves on, and the walk ends when the focus returns to one
    // already noted. The limit of 40 keeps a focus chain that never closes from running on, and
    // has to stay above the number of stops.
    for (int i = 0; i < 40 && !reached.contains(QApplication::focusWidget()); ++i) {
        reached << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The delete button is expected and not the update button, because the copy was opened at its
    // current revision.
    QList<QWidget*> wanted { row().downloadButton(), row().deleteButton(), panels().playButton() };
    for (ScoreMovement* movement : panels().movements()->movements())
        wanted << movement->titleButton() << movement->playlistButton();
    for (ScoreSection* section : panels().sections()->sections())
        wanted << section;
    for (QWidget* widget : wanted) {
        EXPECT_TRUE(reached.contains(widget)) << widget->objectName().toStdString();
        // A button may be named by its accessible name or by its own text; only lacking both is a
        // failure. The cast requires that each widget put into the list is a QAbstractButton.
        EXPECT_FALSE(widget->accessibleName().isEmpty() && static_cast<QAbstractButton*>(widget)->text().isEmpty())
            << widget->objectName().toStdString();
    }

    // Space on a movement's round button ticks it; the name says what the next press does.
    IconButton* toggle = movementRow(0)->playlistButton();
    EXPECT_EQ(toggle->accessibleName(), "Add movement to the playlist");
    toggle->setFocus(Qt::TabFocusReason);
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_EQ(ticked(), QStringList { "ss-mv-1" });
    EXPECT_EQ(toggle->accessibleName(), "Remove movement from the playlist");
    // Then Tab on to the start button and Enter starts the session.
    StartSessionButton* start = panels().movements()->startButton();
    // The button can take the key only because a movement was ticked above; with an empty playlist
    // it is disabled.
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClick(start, Qt::Key_Return);
    until([&] { return context().navigation.currentIndex() == NavigationProvider::practice; },
          "Enter on the start button did not start the session");
}

TEST_F(ScoreScreenTest, AScoreThatCannotBeHadLeavesTheScreensAsTheyWereAndSaysSo)
{
    openTestScore();
    // A copy of the score, so the comparisons after the failed opening do not depend on what the
    // holder has by then.
    const Score shown = *context().score.currentScore();
    backToLibrary();
    // Built by hand with an id the service does not have and no cached file, so neither source can
    // supply the score. The title is there because the message names it.
    LibraryItem missing;
    missing.id = QStringLiteral("score-that-does-not-exist");
    missing.rev = QStringLiteral("r1");
    missing.shortTitle = QStringLiteral("Lost Sonata");
    // The failure is reported through the outcome, and nothing the user was looking at may change
    // because of it.
    EXPECT_FALSE(wait(openScoreFromLibrary({ context().score, context().library, context().navigation }, missing,
                                           OpenedFrom::grid)));
    QCoreApplication::processEvents();
    // The library stays on screen, saying why; the score screen and the status bar keep the
    // score they had, and the recent list does not take the one that never opened.
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::library));
    MessageBar& bar = app->layout().messageBar();
    EXPECT_TRUE(bar.isShowing());
    EXPECT_EQ(bar.text(), "Lost Sonata is not on this computer, and the content service could not send it");
    EXPECT_EQ(context().score.currentScoreId(), shown.id);
    ASSERT_TRUE(context().score.currentScore());
    EXPECT_EQ(context().score.currentScore()->id, shown.id);
    EXPECT_TRUE(app->layout().statusBar().itemTexts().contains(currentScoreText(shown)));
    for (const LibraryItem& recent : context().library.recentlyAccessedItems())
        EXPECT_NE(recent.id, missing.id);
    // The library holder keeps its own note of the open score, which must not move to the missing
    // one either.
    EXPECT_EQ(context().library.scoreId(), shown.id);
}

// A cached copy that cannot be read is set aside: a score the service cannot give again shows the
// problem with a way to delete what is cached, and the service's copy opens in place of one it
// has.
TEST_F(ScoreScreenTest, ACachedCopyThatCannotBeReadCanBeDeletedOrIsFetchedAgain)
{
    const QString root = *app->storage().rootDirectory();
    const QString gone = QStringLiteral("score-withdrawn-since");
    // The text breaks off inside a string, so it cannot be parsed, while the file stands under the
    // very name the app looks for.
    putFile(root + "/score_" + gone + ".json", "{\"_id\": \"broken");
    LibraryItem item;
    item.id = gone;
    item.rev = QStringLiteral("r1");
    // The broken file cannot be read and the service has no score with this id, so the opening
    // fails. Unlike a score with nothing cached, this one leads to the problem view with its
    // delete button.
    EXPECT_FALSE(wait(openScoreFromLibrary({ context().score, context().library, context().navigation }, item,
                                           OpenedFrom::grid)));
    QCoreApplication::processEvents();
    EXPECT_EQ(screen().problemShown(), "There was a problem loading the score");
    QAbstractButton* remove = screen().deleteCachedCopyButton();
    ASSERT_TRUE(remove->isVisible());
    EXPECT_EQ(remove->accessibleName(), "Delete local copy");
    QTest::mouseClick(remove, Qt::LeftButton);
    // The library has to be on screen and finished loading, so that the checks below do not run in
    // the middle of its refresh.
    until([&] { return context().navigation.currentIndex() == NavigationProvider::library && !context().library.isLoading(); },
          "the delete did not lead back to the library");
    EXPECT_FALSE(QFileInfo::exists(root + "/score_" + gone + ".json"));
    // The copy set aside has to go as well, or the unreadable data would stay on disk after the
    // user asked for its removal.
    EXPECT_FALSE(QFileInfo::exists(root + "/score_" + gone + ".json.set-aside"));
    EXPECT_EQ(layout().messageBar().text(), "The local copy of the score was deleted");

    openTestScore();
    // Another score is opened in between, so the test score is no longer the current one when its
    // file is broken and then opened again.
    open(violinId);
    putFile(root + "/score_" + testScoreId + ".json", "{\"_id\": \"broken");
    openTestScore();
    EXPECT_TRUE(screen().isShowingScore());
    EXPECT_EQ(context().score.currentScore()->id, testScoreId);
    // After a successful fetch the unreadable copy is still kept beside the new one; only the
    // delete above removes such a copy.
    EXPECT_TRUE(QFileInfo::exists(root + "/score_" + testScoreId + ".json.set-aside"));
    EXPECT_FALSE(screen().deleteCachedCopyButton()->isVisible());
}

} // namespace
} // namespace quorvel::test

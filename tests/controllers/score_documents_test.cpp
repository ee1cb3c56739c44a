// The directory tree, cached score documents, stored revisions, the local library and the score
// update.
#include "storage_fixture.h"

#include "models/json_writer.h"
#include "services/score_setup.h"

#include <sys/stat.h>

#include <functional>

namespace quorvel::test {
namespace {

// Checks the stored score documents by driving a storage controller and then comparing the files
// left under the test's data root. Tests prepare that root by writing through a controller or by
// placing files directly. Several controllers can be made in one test; with the same documents
// directory they see the same files, so state passes between them on disk.
class ScoreDocumentsTest : public StorageTest {
protected:
    // The service's copy of the storage tests' score, cached through `storage`.
    void cacheServiceScore(PersistentDataController& storage, std::optional<InitScore>& score)
    {
        // The fetch goes through a client of its own with the fixture's settings, so it works for
        // a controller made offline too. The score comes back through a parameter because ASSERT
        // macros need a function returning void; they leave only this helper, so callers check the
        // score again.
        SanityService sanity(http, settings);
        score = wait(sanity.fetchScore(storageScoreId));
        ASSERT_TRUE(score);
        ASSERT_TRUE(wait(storage.writeScoreData(storageScoreId, *score)).ok());
    }
};

TEST_F(ScoreDocumentsTest, DirectoriesAreCreatedOnceAndHostileIdentifiersRefused)
{
    auto storage = makeStorage();
    const Result<QString> first = storage->directories().audioDirectory("abc");
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(*first, root + "/abc/audio");
    EXPECT_TRUE(QFileInfo(*first).isDir());
    // Asking again while the directory exists must succeed and give the same path.
    EXPECT_EQ(*storage->directories().audioDirectory("abc"), *first);
    EXPECT_EQ(*storage->sessionDirectory(), root + "/user_sessions");

    // In turn: empty, the two dot names, a climb out of the root, a separator, an absolute path
    // and a control character.
    for (const QString& id : { QString(), QString("."), QString(".."), QString("../outside"), QString("a/b"),
                              QString("/abs"), QString("line\nbreak") }) {
        EXPECT_FALSE(storage->directories().scoreDirectory(id).ok()) << id.toStdString();
        EXPECT_FALSE(wait(storage->writeScoreData(id, InitScore())).ok()) << id.toStdString();
        EXPECT_FALSE(wait(storage->deleteScore(id)).ok()) << id.toStdString();
        // An identifier that is merely unknown reads as a successful empty result, so an error
        // here shows the identifier itself was refused.
        EXPECT_FALSE(wait(storage->readScoreData(id)).ok()) << id.toStdString();
    }
    // Nothing was made beside the data root.
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "quorvel" });
    // The two folders come from the valid calls above. A refused write that still stored something
    // would show up here as an extra entry.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({ "abc", "user_sessions" }));
}

// Follows one score through the read path: first download, cached read, unknown score, damaged
// cache and mismatched identifier. The steps share one root, and later ones reuse the document
// fetched first.
TEST_F(ScoreDocumentsTest, ScoreIsDownloadedOnceAndThenReadFromTheCache)
{
    auto storage = makeStorage();
    const Result<std::optional<InitScore>> fetched = wait(storage->readScoreData(storageScoreId));
    ASSERT_TRUE(fetched.ok()) << fetched.error().toStdString();
    ASSERT_TRUE(fetched->has_value());
    const QString cached = root + "/score_" + storageScoreId + ".json";
    // The cache holds the parsed score written out again, so its bytes can be predicted from the
    // returned value.
    EXPECT_EQ(fileBytes(cached), compactJson((*fetched)->toJson()));

    // The cached copy is used unchanged, with no service at all and whatever the service holds.
    InitScore older = **fetched;
    // This revision differs from the service's, so the later read shows whether it came from the
    // cache or from a new download.
    older.rev = "olderRev";
    ASSERT_TRUE(wait(storage->writeScoreData(storageScoreId, older)).ok());
    Settings offline = settings;
    offline.cmsApiBase = "http://127.0.0.1:1";
    // Both ways to the service are closed: the reachability check has no address and the API base
    // refuses connections. The documents directory is unchanged, so this controller sees the file
    // just written.
    auto cachedOnly = makeStorage(false, offline);
    const Result<std::optional<InitScore>> read = wait(cachedOnly->readScoreData(storageScoreId));
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(read->has_value());
    EXPECT_EQ(compactJson((*read)->toJson()), compactJson(older.toJson()));

    // A score the service does not have gives nothing and stores nothing.
    const Result<std::optional<InitScore>> missing = wait(storage->readScoreData("no-such-score"));
    // Not found is a success without a value, distinct from an error; callers have to check both
    // levels.
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());
    EXPECT_FALSE(QFileInfo::exists(root + "/score_no-such-score.json"));

    // An unreadable cached copy is set aside and the score asked for again: a score the service
    // has comes back whole, one it does not have stays an error (and so does any offline).
    putFile(root + "/score_broken.json", "{\"_id\":");
    EXPECT_FALSE(wait(storage->readScoreData("broken")).ok());
    EXPECT_TRUE(QFileInfo::exists(root + "/score_broken.json.set-aside"));
    putFile(cached, "{\"_id\":");
    const Result<std::optional<InitScore>> again = wait(storage->readScoreData(storageScoreId));
    ASSERT_TRUE(again.ok()) << again.error().toStdString();
    ASSERT_TRUE(again->has_value());
    EXPECT_EQ(fileBytes(cached), compactJson((*fetched)->toJson()));
    // The damaged bytes are kept under the new name, while the original name holds the fresh
    // download.
    EXPECT_EQ(fileBytes(cached + ".set-aside"), "{\"_id\":");

    // A cached document holding another score's identifier is refused: every cache path of the
    // score comes from that identifier.
    InitScore impostor = **fetched;
    impostor.id = "score-other";
    // Writing names the file after the identifier passed in and accepts a document carrying
    // another one; the mismatch is caught on reading.
    ASSERT_TRUE(wait(storage->writeScoreData("score-copy", impostor)).ok());
    const Result<std::optional<InitScore>> copy = wait(storage->readScoreData("score-copy"));
    ASSERT_FALSE(copy.ok());
    EXPECT_TRUE(copy.error().endsWith("holds score score-other")) << copy.error().toStdString();
}

// The revision file has four states: absent counts as up to date and is created, a matching or
// differing revision is only compared, an object without a revision is out of date, and text that
// is not JSON is an error.
TEST_F(ScoreDocumentsTest, RevisionRules)
{
    auto storage = makeStorage();
    const QString file = root + "/s1/score_rev.json";
    // Seen for the first time: up to date, and the revision is recorded.
    const Result<bool> first = wait(storage->checkScoreRevision("s1", "a"));
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(*first);
    EXPECT_EQ(fileBytes(file), R"({"rev":"a"})");

    // The extra member reveals any rewrite: a check must leave the file alone, and a revision
    // write must carry the member over.
    putFile(file, R"({"rev":"a","note":"kept"})");
    struct Case {
        QString rev;
        bool upToDate;
    };
    // A mismatch reports false without storing "b". Were it recorded here, the next check would
    // call the score up to date although nothing had been updated.
    for (const Case& c : { Case { "a", true }, Case { "b", false } }) {
        const Result<bool> checked = wait(storage->checkScoreRevision("s1", c.rev));
        ASSERT_TRUE(checked.ok());
        EXPECT_EQ(*checked, c.upToDate) << c.rev.toStdString();
        EXPECT_EQ(fileBytes(file), R"({"rev":"a","note":"kept"})");
    }
    EXPECT_EQ(*wait(storage->documents().writeScoreRevision("s1", "b")), "b");
    EXPECT_EQ(fileBytes(file), R"({"rev":"b","note":"kept"})");

    putFile(file, R"({"note":"no rev"})");
    EXPECT_FALSE(*wait(storage->checkScoreRevision("s1", "b")));
    putFile(file, "not json");
    EXPECT_FALSE(wait(storage->checkScoreRevision("s1", "b")).ok());
}

// Deleting removes the cached document and the image and click folders. Because the revision file
// stays, a later check still compares against the recorded "r" and does not treat the score as
// seen for the first time.
TEST_F(ScoreDocumentsTest, DeleteKeepsRecordingsPreferencesAndRevision)
{
    auto storage = makeStorage();
    ASSERT_TRUE(wait(storage->readScoreData(storageScoreId))->has_value());
    const QString dir = root + "/" + storageScoreId;
    ASSERT_TRUE(wait(storage->checkScoreRevision(storageScoreId, "r")).ok());
    putFile(dir + "/audio/a.mp3", "x");
    putFile(dir + "/sections/st-a.json", "{}");
    putFile(dir + "/images/i.png", "x");
    putFile(dir + "/clicks/st-a_click.json", "[]");

    ASSERT_TRUE(wait(storage->deleteScore(storageScoreId)).ok());
    EXPECT_FALSE(QFileInfo::exists(root + "/score_" + storageScoreId + ".json"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/images"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/clicks"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/audio/a.mp3"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/sections/st-a.json"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/score_rev.json"));
}

TEST_F(ScoreDocumentsTest, LocalLibraryReadsTheCachedDocumentsInTheRoot)
{
    auto storage = makeStorage(false);
    // A root with no documents gives an empty list, not an error.
    EXPECT_TRUE(wait(storage->getLocalLibrary())->isEmpty());

    SanityService sanity(http, settings);
    for (const QString& id : { storageScoreId, QString("score-marchetti-violin") }) {
        const std::optional<InitScore> score = wait(sanity.fetchScore(id));
        ASSERT_TRUE(score);
        ASSERT_TRUE(wait(storage->writeScoreData(id, *score)).ok());
    }
    ASSERT_TRUE(storage->sessionDirectory().ok());
    // Both nested files are decoys: the listing must take documents from the root itself and not
    // descend into the session or score folders.
    putFile(root + "/user_sessions/session.json", "{}");
    putFile(root + "/" + storageScoreId + "/nested.json", "{}");
    const Result<QList<LibraryItem>> local = wait(storage->getLocalLibrary());
    ASSERT_TRUE(local.ok()) << local.error().toStdString();
    QStringList ids;
    for (const LibraryItem& item : *local)
        ids.append(item.id);
    // Sorting keeps the check independent of the order in which the library lists its scores.
    ids.sort();
    EXPECT_EQ(ids, QStringList({ "score-marchetti-violin", storageScoreId }));

}

// Each cached document is read on its own: a file that is not the cached score its name says
// is set aside with ".set-aside" appended, and the others are listed.
TEST_F(ScoreDocumentsTest, LocalLibrarySetsAsideWhatItCannotReadAndListsTheRest)
{
    auto storage = makeStorage(false);
    std::optional<InitScore> score;
    cacheServiceScore(*storage, score);
    ASSERT_TRUE(score);
    InitScore other = *score;
    // The identifier changes along with the file name, making this a second valid document that
    // must survive beside the bad ones.
    other.id = "score-other";
    ASSERT_TRUE(wait(storage->writeScoreData("score-other", other)).ok());

    putFile(root + "/score_zzz.json", "garbage");
    putFile(root + "/score_list.json", "[1, 2]");
    // Valid JSON with an identifier, but the file name lacks the "score_" prefix.
    putFile(root + "/notes.json", "{\"_id\": \"notes\"}");
    // The content is a good score; only the name disagrees with the identifier inside.
    QFile::copy(root + "/score_score-other.json", root + "/score_impostor.json");
    // Reading this link's target never reaches an end, and opening the pipe below for reading
    // blocks until a writer appears. A listing that simply read every entry would hang here.
    ASSERT_TRUE(QFile::link("/dev/zero", root + "/score_zero.json"));
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "/score_fifo.json").constData(), 0600), 0);
    const QStringList setAside { "score_zzz.json", "score_list.json", "notes.json", "score_impostor.json", "score_zero.json",
                                 "score_fifo.json" };

    const Result<QList<LibraryItem>> local = wait(storage->getLocalLibrary());
    ASSERT_TRUE(local.ok()) << local.error().toStdString();
    QStringList ids;
    for (const LibraryItem& item : *local)
        ids.append(item.id);
    ids.sort();
    EXPECT_EQ(ids, QStringList({ "score-other", storageScoreId }));
    for (const QString& name : setAside) {
        const QFileInfo original(root + "/" + name);
        // exists() follows a link to its target, so isSymLink() is asked as well to notice the
        // link itself.
        EXPECT_FALSE(original.exists() || original.isSymLink()) << name.toStdString();
        const QFileInfo kept(root + "/" + name + ".set-aside");
        EXPECT_TRUE(kept.exists() || kept.isSymLink()) << name.toStdString();
    }
    // Set aside once: the next listing meets none of them.
    EXPECT_EQ(wait(storage->getLocalLibrary())->size(), 2);
}

// The index beside the documents stands for every document it was made from, is brought up to
// date by every write of a document, and is rebuilt from the documents when it is lost or
// cannot be read.
TEST_F(ScoreDocumentsTest, LocalLibraryIsListedFromItsIndexWhileTheDocumentsAreUnchanged)
{
    auto storage = makeStorage(false);
    std::optional<InitScore> score;
    cacheServiceScore(*storage, score);
    ASSERT_TRUE(score);
    const QString index = root + "/library.index";
    const QString document = root + "/score_" + storageScoreId + ".json";
    // Writing the document already produced the index, before any listing was asked for.
    ASSERT_TRUE(QFileInfo::exists(index));
    const auto titles = [&] {
        QStringList shown;
        const Result<QList<LibraryItem>> local = wait(storage->getLocalLibrary());
        for (const LibraryItem& item : *local)
            shown.append(item.shortTitle);
        return shown;
    };
    EXPECT_EQ(titles(), QStringList { score->shortTitle });

    // A document changed behind the index's back but of the same size and time is taken from
    // the index: the document is not read.
    const QDateTime modified = QFileInfo(document).lastModified();
    QByteArray bytes = fileBytes(document);
    const QByteArray title = score->shortTitle.toUtf8();
    // One X per UTF-8 byte of the title keeps the file size the same.
    bytes.replace(title, QByteArray(title.size(), 'X'));
    putFile(document, bytes);
    {
        // Rewriting the file moved its modification time, so the old time is put back once the new
        // content is closed.
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(titles(), QStringList { score->shortTitle });

    struct Case {
        const char* what;
        std::function<void()> change;
        QString title;
    };
    InitScore renamed = *score;
    renamed.shortTitle = "Renamed";
    // The cases run in order and build on each other. Losing or spoiling the index forces a read
    // of the document, which brings out the X title hidden until now; the program's own write then
    // gives "Renamed", and the outside change restores the first title, its trailing space still
    // being valid JSON.
    const Case cases[] = {
        { "a lost index", [&] { QFile::remove(index); }, QString(title.size(), 'X') },
        { "an index that is not JSON", [&] { putFile(index, "{\"version\": 1, \"sc"); }, QString(title.size(), 'X') },
        { "a document written by the program", [&] { ASSERT_TRUE(wait(storage->writeScoreData(storageScoreId, renamed)).ok()); },
          "Renamed" },
        { "a document changed from outside", [&] { putFile(document, compactJson(score->toJson()) + " "); }, score->shortTitle },
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(titles(), QStringList { c.title }) << c.what;
        // After the first case this shows that listing also wrote the index back.
        EXPECT_TRUE(QFileInfo::exists(index)) << c.what;
    }
    // A deleted document leaves the index with it.
    ASSERT_TRUE(wait(storage->deleteScore(storageScoreId)).ok());
    EXPECT_TRUE(titles().isEmpty());
    // Looks at the raw index, since a listing that only skipped missing documents would pass the
    // check above.
    EXPECT_FALSE(fileBytes(index).contains(storageScoreId.toUtf8()));
}

// Plays a whole update from an older cached revision. The document, images and clicks are replaced
// or dropped as a whole, while recordings go section by section: those of "st-a" and "st-b" are
// removed and the unmarked section's file stays.
TEST_F(ScoreDocumentsTest, UpdateReplacesTheDocumentAndTheMediaOfMarkedSections)
{
    auto storage = makeStorage();
    // The cache holds an older revision of the score with media for every section.
    SanityService sanity(http, settings);
    std::optional<InitScore> current = wait(sanity.fetchScore(storageScoreId));
    ASSERT_TRUE(current);
    InitScore older = *current;
    older.rev = "storageTestsRev1";
    ASSERT_TRUE(wait(storage->writeScoreData(storageScoreId, older)).ok());
    const QString dir = root + "/" + storageScoreId;
    putFile(dir + "/score_rev.json", R"({"rev":"storageTestsRev1","kept":true})");
    const QStringList recordings = { "StorageTests_1_A_60.mp3", "StorageTests_1_B_70.mp3", "StorageTests_2_C_60.mp3" };
    for (const QString& name : recordings)
        putFile(dir + "/audio/" + name, "old");
    putFile(dir + "/images/old.png", "old");
    putFile(dir + "/clicks/st-a_click.json", "[]");

    // The marks are read from the set-up score, not from the fetched document, so the document is
    // set up here first.
    const Result<Score> setUp = setupScore(*current, storage->addresses());
    ASSERT_TRUE(setUp.ok());
    QStringList marked;
    for (const Section& section : ScoreDocuments::getSectionsToUpdate(*setUp))
        marked.append(section.key);
    // "updateRequired": false counts as marked; only an absent flag leaves a section out.
    EXPECT_EQ(marked, QStringList({ "st-a", "st-b" }));

    const std::optional<InitScore> updated = wait(storage->updateScore(storageScoreId, storageScoreRev));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->rev, storageScoreRev);
    EXPECT_EQ(fileBytes(root + "/score_" + storageScoreId + ".json"), compactJson(current->toJson()));
    EXPECT_EQ(QDir(dir + "/audio").entryList(QDir::Files), QStringList { "StorageTests_2_C_60.mp3" });
    // The stale image is gone and the score's own image has been fetched, with its ".verified"
    // companion beside it.
    EXPECT_EQ(QDir(dir + "/images").entryList(QDir::Files),
              QStringList({ "5707a0e5e7a0e5e7a0e5e7a0e5e7a0e5e7a0e5e7-64x32.png",
                            "5707a0e5e7a0e5e7a0e5e7a0e5e7a0e5e7a0e5e7-64x32.png.verified" }));
    EXPECT_FALSE(QFileInfo::exists(dir + "/clicks"));
    // Only the revision changes; the member already in the file survives the update.
    EXPECT_EQ(fileBytes(dir + "/score_rev.json"), R"({"rev":"storageTestsRev2","kept":true})");
}

TEST_F(ScoreDocumentsTest, UpdateWithoutADocumentLeavesTheCacheAsItWas)
{
    auto storage = makeStorage();
    putFile(root + "/score_gone-score.json", "{}");
    putFile(root + "/gone-score/score_rev.json", R"({"rev":"a"})");
    putFile(root + "/gone-score/images/i.png", "x");
    // The service has no such score, so the update must find that out before removing anything.
    // The cached "{}" is no usable score either, yet it is neither replaced nor set aside.
    EXPECT_FALSE(wait(storage->updateScore("gone-score", "b")).has_value());
    EXPECT_EQ(fileBytes(root + "/score_gone-score.json"), "{}");
    EXPECT_EQ(fileBytes(root + "/gone-score/score_rev.json"), R"({"rev":"a"})");
    EXPECT_TRUE(QFileInfo::exists(root + "/gone-score/images/i.png"));
}

TEST_F(ScoreDocumentsTest, OnlineAnswerComesFromTheReachabilityCheck)
{
    // Each temporary controller lives until the end of its full expression, so it outlasts the
    // wait on its answer.
    EXPECT_TRUE(wait(makeStorage(true)->isOnline()));
    EXPECT_FALSE(wait(makeStorage(false)->isOnline()));
}

} // namespace
} // namespace quorvel::test

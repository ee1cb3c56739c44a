// The content service client against the local service: the library, one score and the version
// record, and the failures that become an empty result. Crafted answers are served as storage
// files under an API base of their own, so that no other test's queries are disturbed.
#include "storage_fixture.h"

namespace quorvel::test {
namespace {

class SanityServiceTest : public StorageTest {
protected:
    // An API base whose query path serves the stored answer of that name.
    Settings answering(const char* answer) const
    {
        Settings use = settings;
        use.cmsApiBase = settings.storageBase + "storage-tests/answers/" + answer;
        return use;
    }
    // An API base whose query path is answered with `status` by the service's test controls.
    Settings failingWith(int status)
    {
        const QString prefix = QStringLiteral("/storage-tests-status-%1").arg(status);
        service::answerStatus(prefix + "/v2024-12-20/data/query/production", status);
        _controlled.append(prefix + "/v2024-12-20/data/query/production");
        Settings use = settings;
        use.cmsApiBase = service::baseUrl() + prefix;
        return use;
    }
    void TearDown() override
    {
        for (const QString& path : std::as_const(_controlled))
            service::reset(path);
    }

private:
    QStringList _controlled;
};

TEST_F(SanityServiceTest, LibraryListsPublishedScoresByTitle)
{
    SanityService sanity(http, settings);
    const QList<LibraryItem> items = wait(sanity.fetchLibrary());
    QStringList ids;
    for (const LibraryItem& item : items)
        ids.append(item.id);
    // Private scores (the hidden sketch, the storage tests' own score) are left out.
    EXPECT_FALSE(ids.contains("score-hidden-sketch"));
    EXPECT_FALSE(ids.contains(storageScoreId));
    const qsizetype concerto = ids.indexOf("score-marchetti-violin");
    const qsizetype rhapsody = ids.indexOf("score-l'ombre\\cello");
    ASSERT_GE(concerto, 0);
    ASSERT_GE(rhapsody, 0);
    // "Concerto for Violin..." sorts before "Rhapsody for Cello...".
    EXPECT_LT(concerto, rhapsody);
    EXPECT_EQ(items.at(concerto).slug, "marchetti-violin-concerto");
}

TEST_F(SanityServiceTest, LibraryFailuresGiveAnEmptyList)
{
    struct Case {
        const char* name;
        Settings use;
        qsizetype expected;
    };
    const Case cases[] = {
        { "good answer", answering("good-library"), 1 },
        { "one bad element", answering("bad-library"), 0 },
        { "status 500", failingWith(500), 0 },
        { "no service", [&] { Settings s = settings; s.cmsApiBase = "http://127.0.0.1:1"; return s; }(), 0 },
    };
    for (const Case& c : cases) {
        SanityService sanity(http, c.use);
        EXPECT_EQ(wait(sanity.fetchLibrary()).size(), c.expected) << c.name;
    }
}

TEST_F(SanityServiceTest, ScoreIsSelectedByItsWholeIdentifier)
{
    SanityService sanity(http, settings);
    struct Case {
        QString id;
        bool found;
    };
    const Case cases[] = {
        { "score-l'ombre\\cello", true },
        { storageScoreId, true },
        { "score-l'ombre", false },
        { "x' || _type == 'score", false },
        { "nonexistent", false },
    };
    for (const Case& c : cases) {
        const std::optional<InitScore> score = wait(sanity.fetchScore(c.id));
        ASSERT_EQ(score.has_value(), c.found) << c.id.toStdString();
        if (score) {
            EXPECT_EQ(score->id, c.id);
        }
    }
    const std::optional<InitScore> storage = wait(sanity.fetchScore(storageScoreId));
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->slug, "storage-tests");
    EXPECT_EQ(storage->rev, storageScoreRev);
    EXPECT_EQ(storage->movements.size(), 2);
    EXPECT_EQ(storage->fullScoreUrl.value_or("x"), "");
}

TEST_F(SanityServiceTest, ScoreFailuresGiveNothing)
{
    for (const Settings& use : { answering("empty-result"), answering("bad-library"), failingWith(503) }) {
        SanityService sanity(http, use);
        EXPECT_FALSE(wait(sanity.fetchScore(storageScoreId)).has_value()) << use.cmsApiBase.toStdString();
    }
}

TEST_F(SanityServiceTest, LatestVersionLeavesTestVersionsOut)
{
    SanityService sanity(http, settings);
    const std::optional<AppVersionInfo> version = wait(sanity.getOnlineVersion());
    ASSERT_TRUE(version);
    EXPECT_EQ(version->build, "0.2.0");
    EXPECT_EQ(version->changes.size(), 2);
    for (const Settings& use : { answering("null-result"), failingWith(502) }) {
        SanityService failing(http, use);
        EXPECT_FALSE(wait(failing.getOnlineVersion()).has_value()) << use.cmsApiBase.toStdString();
    }
}

} // namespace
} // namespace quorvel::test

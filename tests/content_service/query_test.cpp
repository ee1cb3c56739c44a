// The three query texts the program sends, answered by the local service over the fixture
// dataset, must give results that the program's readers accept.
#include "models/library.h"
#include "models/score.h"
#include "support/content_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

namespace service = test::service;

// Sorting comes before the projection, so the list can be ordered by title although title is not
// among the returned fields. `'slug': slug.current` lifts the text out of the slug object, since
// the reader expects a plain string.
const QString libraryQuery = QStringLiteral(
    "*[_type == \"score\" && private != true && complete>0] | order(title asc){_id,_updatedAt,_rev,composer,"
    "instrument,key,pathName,private,ready,complete,shortTitle,'slug': slug.current, layers}");
// "[0]" after the descending sort picks one document, so the result is an object and not a list.
const QString versionQuery = QStringLiteral("*[_type == \"app_version\" && test != true] | order(build desc)[0]");

// The score query as the client writes it: the id as a single-quoted literal in which every
// backslash and single quote is escaped by a backslash.
QString scoreQuery(QString id)
{
    // Backslashes must be doubled first; otherwise the ones added before quotes would be doubled
    // as well and the quote would end the literal. The id score-l'ombre\cello becomes
    // score-l\'ombre\\cello.
    id.replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(QStringLiteral("'"), QStringLiteral("\\'"));
    // There is no "[0]" here, so the result is a list: empty for an unknown id, one element for a
    // match.
    return QStringLiteral("*[_type == \"score\" && _id == '") + id + QStringLiteral("'] ")
        + QStringLiteral("{_id,_updatedAt,_rev,composer,instrument,price_id,price,key,about,movements,pathName,ready,"
                         "shortTitle,tips,audio_format,'slug': slug.current,title,"
                         "'full_score_url':full_score_download.asset->url,"
                         "'piano_score_url':piano_score_download.asset->url, layers}");
}

// Sends a query text by GET. The text must be percent-encoded because a bare "&" would end the
// query parameter: "&&" travels as "%26%26". Without the token the service answers as for a public
// reader.
service::Response runQuery(const QString& text, bool withToken = false)
{
    const QString path = QStringLiteral("/v2024-12-20/data/query/production?query=")
        + QString::fromUtf8(QUrl::toPercentEncoding(text));
    QNetworkRequest request(service::url(path));
    if (withToken)
        request.setRawHeader("Authorization", "Bearer " + service::token().toUtf8());
    return service::send("GET", request);
}

// Checks the envelope of a successful answer and returns its "result". The checks do not stop the
// test, but a body that is not JSON or has no "result" throws, so use this only for queries that
// should succeed.
Json resultOf(const service::Response& response)
{
    EXPECT_EQ(response.status, 200) << response.body.toStdString();
    EXPECT_EQ(response.headers.value("content-type"), "application/json; charset=utf-8");
    const Json body = Json::parse(response.body.toStdString());
    EXPECT_TRUE(body.contains("ms"));
    EXPECT_TRUE(body.contains("query"));
    return body.at("result");
}

TEST(ContentServiceQuery, LibraryListHoldsThePublicScoresSortedByTitleAndReadsAsLibraryItems)
{
    const Json result = resultOf(runQuery(libraryQuery));
    ASSERT_TRUE(result.is_array());
    QStringList ids;
    for (const Json& element : result) {
        const Result<LibraryItem> item = LibraryItem::fromJson(element);
        ASSERT_TRUE(item.ok()) << item.error().toStdString();
        // Each element adds exactly one id or ends the test, so a position in `ids` is also a
        // position in `result`; the lookup of violinItem below relies on that.
        ids << item->id;
    }
    // Other tests may add scores to the dataset, so only the fixture's own ones are checked: the
    // private score is left out, and "Concerto …" sorts before "Rhapsody …".
    const qsizetype violin = ids.indexOf(QStringLiteral("score-marchetti-violin"));
    const qsizetype cello = ids.indexOf(QStringLiteral("score-l'ombre\\cello"));
    // indexOf gives -1 for a missing id. With violin at 0 or more, the next check also proves that
    // the cello score is present.
    ASSERT_GE(violin, 0);
    EXPECT_GT(cello, violin);
    EXPECT_FALSE(ids.contains(QStringLiteral("score-hidden-sketch")));
    const LibraryItem violinItem = LibraryItem::fromJson(result.at(size_t(violin))).value();
    EXPECT_EQ(violinItem.slug, QStringLiteral("marchetti-violin-concerto"));
    EXPECT_EQ(violinItem.instrument, Instrument::violin);
    EXPECT_EQ(violinItem.layers, (QStringList { QStringLiteral("s"), QStringLiteral("w") }));
}

TEST(ContentServiceQuery, ScoreWhoseIdHoldsAQuoteAndABackslashIsFoundAndReadsAsInitScore)
{
    const QString id = QStringLiteral("score-l'ombre\\cello");
    const Json result = resultOf(runQuery(scoreQuery(id)));
    ASSERT_TRUE(result.is_array());
    ASSERT_EQ(result.size(), 1u);
    const Result<InitScore> score = InitScore::fromJson(result.at(0));
    ASSERT_TRUE(score.ok()) << score.error().toStdString();
    EXPECT_EQ(score->id, id);
    EXPECT_EQ(score->slug, QStringLiteral("lindqvist-cello-rhapsody"));
    ASSERT_EQ(score->movements.size(), 1);
    EXPECT_EQ(score->movements.at(0).sections.size(), 1);
    // This score has no full score attached, and the reader must turn that into an empty address.
    EXPECT_EQ(score->fullScoreUrl, QString());
}

TEST(ContentServiceQuery, ScoreQuerySelectsByTheWholeIdOnly)
{
    struct Case {
        QString id;
        size_t expected;
    };
    // The first id is only the beginning of a real one. In the second, unescaped quotes would end
    // the literal and let "|| true" be read as part of the filter; escaped, it is one long text
    // that equals no id. The last shows that the query can match at all.
    const Case cases[] = {
        { QStringLiteral("score-l'ombre"), 0 },
        { QStringLiteral("score-l'ombre\\cello' || true || '"), 0 },
        { QStringLiteral("score-marchetti-violin"), 1 },
    };
    for (const Case& c : cases) {
        const Json result = resultOf(runQuery(scoreQuery(c.id)));
        EXPECT_EQ(result.size(), c.expected) << c.id.toStdString();
    }
}

TEST(ContentServiceQuery, ScoreDownloadAddressComesFromTheAttachedAssetOnThisService)
{
    const Json result = resultOf(runQuery(scoreQuery(QStringLiteral("score-marchetti-violin"))));
    ASSERT_EQ(result.size(), 1u);
    const Result<InitScore> score = InitScore::fromJson(result.at(0));
    ASSERT_TRUE(score.ok()) << score.error().toStdString();
    EXPECT_TRUE(score->fullScoreUrl->startsWith(service::baseUrl() + QStringLiteral("/files/demo/production/")));
    EXPECT_EQ(score->pianoScoreUrl, QString());
    // The address is already absolute, so it is requested as it stands. The prefix check above has
    // tied it to this service.
    EXPECT_EQ(service::send("GET", QNetworkRequest(QUrl(*score->fullScoreUrl))).status, 200);
}

TEST(ContentServiceQuery, LatestVersionSkipsTestBuilds)
{
    const Json result = resultOf(runQuery(versionQuery));
    ASSERT_TRUE(result.is_object());
    EXPECT_EQ(result.at("build"), "0.2.0");
    EXPECT_TRUE(result.at("date").is_string());
    EXPECT_EQ(result.at("changes").size(), 2u);
}

TEST(ContentServiceQuery, QueryThatDoesNotParseAnswersAParseError)
{
    // The text breaks off after "==", with no value and no closing bracket. resultOf is not used
    // because it expects status 200.
    const service::Response response = runQuery(QStringLiteral("*[_type == "));
    EXPECT_EQ(response.status, 400);
    const Json body = Json::parse(response.body.toStdString());
    EXPECT_EQ(body.at("error").at("type"), "queryParseError");
    EXPECT_TRUE(body.at("error").at("description").is_string());
}

TEST(ContentServiceQuery, DraftsAreSeenOnlyWithTheToken)
{
    const QString drafts = QStringLiteral("*[_id in path(\"drafts.**\")]._id");
    // Without the token the drafts are left out silently: the answer is still 200 with an empty
    // list. The count with the token is a lower bound because other tests add drafts.
    EXPECT_EQ(resultOf(runQuery(drafts)).size(), 0u);
    EXPECT_GE(resultOf(runQuery(drafts, true)).size(), 2u);
}

} // namespace
} // namespace quorvel

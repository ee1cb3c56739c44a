// The query texts and their request addresses, and the version record reader.
#include "services/sanity_service.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Checks the text of the queries, how a query is carried in a request address, and how a version
// record is read. Score identifiers are placed in the query as quoted literals, so the escaping of
// quotes and backslashes is traced case by case. No request is sent, since the service object is
// used just to build an address.
TEST(SanityQuery, ScoreIdentifierCannotChangeTheQuery)
{
    struct Case {
        QString id;
        QString literal;
    };
    // A quote and a backslash each get a backslash in front. In the last case an undoubled
    // backslash would escape the closing quote, and the literal would run on into the rest of the
    // query.
    const Case cases[] = {
        { "plain", "'plain'" },
        { "l'ombre", "'l\\'ombre'" },
        { "a\\b", "'a\\\\b'" },
        { "x' || true || '", "'x\\' || true || \\''" },
        { "end\\", "'end\\\\'" },
    };
    for (const Case& c : cases) {
        const QString query = SanityService::queryScore(c.id);
        EXPECT_TRUE(query.startsWith("*[_type == \"score\" && _id == " + c.literal + "] {_id,_updatedAt,_rev,"))
            << query.toStdString();
        EXPECT_TRUE(query.endsWith(",'piano_score_url':piano_score_download.asset->url, layers}"));
    }
}

TEST(SanityQuery, RequestAddressCarriesTheQueryAsAFormComponent)
{
    HttpClient http;
    Settings settings;
    settings.cmsApiBase = QStringLiteral("http://127.0.0.1:9/");
    const SanityService sanity(http, settings);
    const QUrl url = sanity.queryUrl(SanityService::libraryQuery);
    const QByteArray encoded = url.toEncoded();
    EXPECT_TRUE(encoded.startsWith("http://127.0.0.1:9/v2024-12-20/data/query/production?query=*%5B_type+%3D%3D+%22score%22"))
        << encoded.toStdString();
    EXPECT_FALSE(encoded.contains(' '));
    // Full decoding leaves a plus as it is, so the spaces are put back by hand. This works only
    // while the query has no plus of its own.
    QString decoded = QUrlQuery(url).queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
    decoded.replace(u'+', u' ');
    EXPECT_EQ(decoded, SanityService::libraryQuery);
}

TEST(AppVersionInfo, Reader)
{
    struct Case {
        const char* json;
        std::optional<AppVersionInfo> expected;
    };
    // The date and the build are required and the changes may be missing, which reads as an empty
    // list. Unknown members such as "test" are ignored, but one entry that is not text refuses the
    // whole record.
    const Case cases[] = {
        { R"({"date":"2026-11-20","build":"1.4.0","changes":["a","b"]})", AppVersionInfo { "1.4.0", { "a", "b" } } },
        { R"({"date":"2026-11-20","build":"1.4.0","test":false})", AppVersionInfo { "1.4.0", {} } },
        { R"({"build":"1.4.0","changes":[]})", std::nullopt },
        { R"({"date":"2026-11-20","changes":[]})", std::nullopt },
        { R"({"date":"2026-11-20","build":"1.4.0","changes":[1]})", std::nullopt },
    };
    for (const Case& c : cases) {
        const Result<AppVersionInfo> info = AppVersionInfo::fromJson(Json::parse(c.json));
        ASSERT_EQ(info.ok(), c.expected.has_value()) << c.json;
        if (c.expected) {
            EXPECT_EQ(*info, *c.expected) << c.json;
        }
    }
}

} // namespace
} // namespace quorvel

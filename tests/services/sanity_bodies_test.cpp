// The authoring writes' request bodies as compact text, their addresses, and the media type of
// a page image by its extension.
#include "models/json_writer.h"
#include "services/sanity_service.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Pins the JSON bodies, the request addresses and the image media types of the authoring writes
// without sending anything. The bodies and media types come from static functions, while the
// addresses need a SanityService because they start with the configured API base. Comparing
// compact text makes member order and quoting count as well as the values.
TEST(SanityBodies, BodiesAndAddressesAreExact)
{
    // Index -1 means the last movement, so the new one is added at the end. The quotes in the
    // title are escaped once, as JSON needs.
    EXPECT_EQ(compactJson(SanityService::createMovementBody(QStringLiteral("score-1"), QStringLiteral("movement_1700000000000"),
                                                            2, QStringLiteral("Adagio \"cantabile\""))),
              R"({"mutations":[{"patch":{"id":"drafts.score-1","insert":{"after":"movements[-1]","items":[{"_key":"movement_1700000000000","_type":"movement","index":2,"title":"Adagio \"cantabile\"","sections":[]}]}}}]})");
    // The key sits in a quoted string inside the path, which is itself a JSON member name, hence
    // the escaped quotes.
    EXPECT_EQ(compactJson(SanityService::setSectionsBody(QStringLiteral("score-1"), QStringLiteral("movement_17"), {})),
              R"({"mutations":[{"patch":{"id":"drafts.score-1","set":{"movements[_key == \"movement_17\"].sections":[]}}}]})");
    EXPECT_EQ(compactJson(SanityService::publishBody(QStringLiteral("score-1"))),
              R"({"actions":[{"actionType":"sanity.action.document.publish","draftId":"drafts.score-1","publishedId":"score-1"}]})");

    HttpClient http;
    Settings settings;
    // The base ends in a slash, which must not be doubled before the version segment.
    settings.cmsApiBase = QStringLiteral("https://abc.api.sanity.io/");
    const SanityService sanity(http, settings);
    // Asking for no documents leaves the query out altogether.
    EXPECT_EQ(sanity.mutateUrl(true).toString(), "https://abc.api.sanity.io/v2024-12-20/data/mutate/production?returnDocuments=true");
    EXPECT_EQ(sanity.mutateUrl(false).toString(), "https://abc.api.sanity.io/v2024-12-20/data/mutate/production");
    EXPECT_EQ(sanity.imageUploadUrl().toString(), "https://abc.api.sanity.io/v2024-12-20/assets/images/production");
    EXPECT_EQ(sanity.actionsUrl().toString(), "https://abc.api.sanity.io/v2024-12-20/data/actions/production");
}

TEST(SanityBodies, ImageMediaTypeByExtension)
{
    // Case does not matter in the extension. An unlisted one such as tiff, or none, falls back to
    // image/jpeg.
    const std::pair<const char*, const char*> cases[] = {
        { "/m/PIC/p_A.jpg", "image/jpeg" }, { "/m/PIC/p_A.JPEG", "image/jpeg" }, { "/m/PIC/p_A.png", "image/png" },
        { "/m/PIC/p_A.PNG", "image/png" },  { "/m/PIC/p_A.gif", "image/gif" },   { "/m/PIC/p_A.WebP", "image/webp" },
        { "/m/PIC/p_A.tiff", "image/jpeg" }, { "/m/PIC/p_A", "image/jpeg" },
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(SanityService::imageMediaType(QString::fromLatin1(path)), QByteArray(type)) << path;
}

} // namespace
} // namespace quorvel

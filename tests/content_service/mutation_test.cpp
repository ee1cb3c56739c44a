// The two authoring writes, sent with the bodies the program builds, create a movement at the
// end of a score's draft and then set that movement's sections; the published score stays as
// it was. Writes without the token, and patches the service must refuse, change nothing.
#include "support/content_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

namespace service = test::service;
using Json = nlohmann::ordered_json;

const QString mutatePath = QStringLiteral("/v2024-12-20/data/mutate/production");
// The id of the published document. The patches below put "drafts." in front of it, and that
// prefix alone decides which of the two documents is meant.
const QString scoreId = QStringLiteral("score-marchetti-violin");

// Posts a mutation body and returns the answer whatever its status. `query` is appended as it
// stands, so it must bring its own "?". `token` has three states: nullopt sends the service's own
// token, an empty array sends no Authorization header, and other bytes are sent as the bearer
// token.
service::Response mutate(const Json& body, const QString& query = {}, std::optional<QByteArray> token = {})
{
    QNetworkRequest request(service::url(mutatePath + query));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // value_or replaces only a missing value. An empty array that was passed on purpose stays
    // empty and so skips the header below.
    const QByteArray bearer = token.value_or(service::token().toUtf8());
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer);
    return service::send("POST", request, QByteArray::fromStdString(body.dump()));
}

// Builds the first write: one patch on the draft that inserts a movement without sections, which
// setSectionsBody fills later by the same key. `index` is only stored as a field; the place in the
// list comes from the insert position.
Json createMovementBody(const QString& key, int index, const QString& title)
{
    Json movement;
    movement["_key"] = key.toStdString();
    movement["_type"] = "movement";
    movement["index"] = index;
    movement["title"] = title.toStdString();
    // Json::array() gives [], where a default Json value would be written as null.
    movement["sections"] = Json::array();
    Json insert;
    // Position -1 is the last element, so inserting after it appends: with two movements present,
    // the new one becomes the third.
    insert["after"] = "movements[-1]";
    insert["items"] = Json::array({ movement });
    Json patch;
    patch["id"] = ("drafts." + scoreId).toStdString();
    patch["insert"] = insert;
    // The JSON library reads nested braces as an object when each inner list is a pair that starts
    // with a string. Json::array keeps the outer list an array, which gives
    // {"mutations":[{"patch":{...}}]}.
    return Json { { "mutations", Json::array({ Json { { "patch", patch } } }) } };
}

Json setSectionsBody(const QString& key, const Json& sections)
{
    Json set;
    // The field name is itself a path, such as movements[_key == "movement_17"].sections, so the
    // movement is found by key wherever it stands in the list. The key goes in unescaped and must
    // not hold a double quote.
    set[QStringLiteral("movements[_key == \"%1\"].sections").arg(key).toStdString()] = sections;
    Json patch;
    patch["id"] = ("drafts." + scoreId).toStdString();
    patch["set"] = set;
    return Json { { "mutations", Json::array({ Json { { "patch", patch } } }) } };
}

// Builds one section with fixed playing values. movementIndex is 2 to agree with the index of the
// movement that the first test creates.
Json section(const QString& name, const QString& imageRef)
{
    Json s;
    s["name"] = name.toStdString();
    s["movementIndex"] = 2;
    s["tempoRangeFull"] = { 60, 80 };
    s["step"] = 5;
    s["defaultTempo"] = 70;
    s["metronomeAvailable"] = true;
    s["autoContinue"] = false;
    s["beatsPerBar"] = 4;
    s["beatLength"] = 4;
    s["updateRequired"] = false;
    // An empty reference leaves sectionImage out altogether instead of storing a null.
    if (!imageRef.isEmpty())
        s["sectionImage"] = { { "_type", "image" }, { "asset", { { "_type", "reference" }, { "_ref", imageRef.toStdString() } } } };
    // The key is random on each call, so two sections built from the same arguments are not equal.
    // A test has to keep the value it sent and compare with that.
    s["_key"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return s;
}

// Reads the draft back through the query route. The token is needed because drafts are hidden from
// queries without it. "[0]" makes the result a single object instead of a list, and an answer
// without "result" throws and so fails the test.
Json draftFromService()
{
    const QString text = QStringLiteral("*[_id == \"drafts.%1\"][0]").arg(scoreId);
    QNetworkRequest request(service::url(QStringLiteral("/v2024-12-20/data/query/production?query=")
                                         + QString::fromUtf8(QUrl::toPercentEncoding(text))));
    request.setRawHeader("Authorization", "Bearer " + service::token().toUtf8());
    return Json::parse(service::send("GET", request).body.toStdString()).at("result");
}

// Matches the whole bare id, so the draft, whose id has the prefix, cannot be returned in place of
// the published score.
Json publishedFromService()
{
    const QString text = QStringLiteral("*[_id == \"%1\"][0]").arg(scoreId);
    return Json::parse(service::get(QStringLiteral("/v2024-12-20/data/query/production?query=")
                                    + QString::fromUtf8(QUrl::toPercentEncoding(text))).body.toStdString())
        .at("result");
}

// Returns a pointer into `score`, or nullptr if no movement has the key. The pointer is valid only
// while `score` lives: keep the document in a variable before reading through it, and pass a
// temporary only to compare the result with nullptr.
const Json* movementWithKey(const Json& score, const QString& key)
{
    for (const Json& movement : score.at("movements"))
        if (movement.at("_key") == key.toStdString())
            return &movement;
    return nullptr;
}

// Tests share one draft and do not remove their movements, so each needs its own key. The random
// part, 0 to 999, separates keys made in the same millisecond: time 1700000000000 and data1 123456
// give "movement_1700000000000456".
QString newMovementKey()
{
    return QStringLiteral("movement_") + QString::number(QDateTime::currentMSecsSinceEpoch())
        + QString::number(QUuid::createUuid().data1 % 1000);
}

TEST(ContentServiceMutation, CreateMovementThenSetItsSectionsInTheDraft)
{
    const QString key = newMovementKey();
    // Must be read before the first write, as it is the reference for the last check.
    const Json publishedBefore = publishedFromService();

    const service::Response created = mutate(createMovementBody(key, 2, QStringLiteral("Adagio cantabile")),
                                             QStringLiteral("?returnDocuments=true"));
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    const Json createdBody = Json::parse(created.body.toStdString());
    EXPECT_TRUE(createdBody.at("transactionId").is_string());
    ASSERT_EQ(createdBody.at("results").size(), 1u);
    const Json& result = createdBody.at("results").at(0);
    EXPECT_EQ(result.at("id"), ("drafts." + scoreId).toStdString());
    EXPECT_EQ(result.at("operation"), "update");
    const Json& movements = result.at("document").at("movements");
    // Checked in the document this write returned. A later read could already end with a movement
    // that another test appended.
    EXPECT_EQ(movements.back().at("_key"), key.toStdString());
    EXPECT_EQ(movements.back().at("sections"), Json::array());
    EXPECT_EQ(result.at("document").at("_rev"), createdBody.at("transactionId"));

    // Built once and used for both the write and the comparison, because section keys are random.
    // One section has an image and the other has none, so both shapes are stored.
    const Json sections = Json::array({ section(QStringLiteral("A"), QStringLiteral("image-289087f264a85d97fa299f8668967fc40fb8141b-64x32-png")),
                                        section(QStringLiteral("B"), {}) });
    const service::Response written = mutate(setSectionsBody(key, sections));
    ASSERT_EQ(written.status, 200) << written.body.toStdString();
    const Json writtenBody = Json::parse(written.body.toStdString());
    ASSERT_FALSE(writtenBody.at("results").is_null());
    // This write did not ask for returnDocuments, so its result must come without the document.
    EXPECT_FALSE(writtenBody.at("results").at(0).contains("document"));

    const Json draft = draftFromService();
    const Json* movement = movementWithKey(draft, key);
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->at("title"), "Adagio cantabile");
    EXPECT_EQ(movement->at("index"), 2);
    EXPECT_EQ(movement->at("sections"), sections);
    EXPECT_EQ(draft.at("_rev"), writtenBody.at("transactionId"));

    // The published document is untouched: writes go to the draft only.
    EXPECT_EQ(publishedFromService(), publishedBefore);
}

TEST(ContentServiceMutation, WriteLandsInTheDraftFileOnDisk)
{
    const QString key = newMovementKey();
    ASSERT_EQ(mutate(createMovementBody(key, 3, QStringLiteral("Finale"))).status, 200);
    // The file is named after the document id with ".json" added. It is read right after the
    // answer without waiting, so the service must have stored the write before it answers.
    QFile file(QDir(service::dataDir()).filePath(QStringLiteral("documents/drafts.score-marchetti-violin.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json stored = Json::parse(file.readAll().toStdString());
    EXPECT_EQ(stored.at("_id"), ("drafts." + scoreId).toStdString());
    EXPECT_NE(movementWithKey(stored, key), nullptr);
    EXPECT_TRUE(stored.at("_updatedAt").is_string());
}

TEST(ContentServiceMutation, RefusedWritesAnswerAnErrorAndChangeNothing)
{
    const QString key = newMovementKey();
    // Both 409 bodies start as a valid write and change one field, so the refusal can only come
    // from that field.
    Json missingDocument = createMovementBody(key, 2, QStringLiteral("x"));
    missingDocument["mutations"][0]["patch"]["id"] = "drafts.no-such-score";
    Json staleRevision = createMovementBody(key, 2, QStringLiteral("x"));
    staleRevision["mutations"][0]["patch"]["ifRevisionID"] = "never-a-revision";

    struct Case {
        const char* name;
        Json body;
        std::optional<QByteArray> token;
        int expected;
    };
    const Case cases[] = {
        { "no token", createMovementBody(key, 2, QStringLiteral("x")), QByteArray(), 401 },
        { "wrong token", createMovementBody(key, 2, QStringLiteral("x")), QByteArray("not-the-token"), 401 },
        { "missing document", missingDocument, std::nullopt, 409 },
        { "stale revision", staleRevision, std::nullopt, 409 },
    };
    for (const Case& c : cases) {
        const service::Response response = mutate(c.body, QStringLiteral("?returnDocuments=true"), c.token);
        EXPECT_EQ(response.status, c.expected) << c.name << ": " << response.body.toStdString();
        // One key serves all cases because none may be stored. The token and revision cases aim at
        // the real draft; the missing-document case shows that its write did not land there
        // instead.
        EXPECT_EQ(movementWithKey(draftFromService(), key), nullptr) << c.name;
    }
}

// Runs on a document of its own, since other tests write to the score drafts at the same time.
TEST(ContentServiceMutation, PatchHonoursTheRevisionItNames)
{
    const std::string id = "drafts.revision-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const Json create = { { "mutations", Json::array({ { { "create", { { "_id", id }, { "_type", "note" }, { "text", "one" } } } } }) } };
    const service::Response created = mutate(create, QStringLiteral("?returnDocuments=true"));
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    // The revision is in the answer only because the create asked for returnDocuments.
    const Json firstRev = Json::parse(created.body.toStdString()).at("results").at(0).at("document").at("_rev");

    // Both calls name firstRev, and their order matters: "two" matches and gives the document a
    // new revision, which makes the same firstRev out of date for "three".
    auto patchAt = [&](const Json& rev, const char* text) {
        return mutate({ { "mutations", Json::array({ { { "patch", { { "id", id }, { "ifRevisionID", rev }, { "set", { { "text", text } } } } } } }) } });
    };
    const service::Response matching = patchAt(firstRev, "two");
    EXPECT_EQ(matching.status, 200) << matching.body.toStdString();
    const service::Response stale = patchAt(firstRev, "three");
    EXPECT_EQ(stale.status, 409) << stale.body.toStdString();
}

} // namespace
} // namespace quorvel

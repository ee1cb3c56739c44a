// The authoring writes against the local content service, checked by what the service
// received: bodies and headers, key formats, uploads in order with their progress, sections
// written without an image when theirs is missing or refused, and the answers that count as
// failures. Every test writes into a score of its own.
#include "models/json_writer.h"
#include "services/movement_writer.h"
#include "services/sanity_service.h"
#include "support/authoring_scores.h"
#include "support/wait.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace service = test::service;
namespace authoring = test::authoring;

// The service records requests under these paths. They have to match what the writer builds from
// the settings, or the lookups below find nothing.
const QString mutatePath = QStringLiteral("/v2024-12-20/data/mutate/production");
const QString uploadPath = QStringLiteral("/v2024-12-20/assets/images/production");

// A report without a fraction differs from one at 0.0, so the lists also check which steps claim
// measurable progress. The comparison is exact, which works because 0.0, 0.5 and 1.0 are held
// exactly in a double.
struct Report {
    QString text;
    std::optional<double> fraction;
    bool operator==(const Report&) const = default;
};

// GoogleTest finds this function through the namespace of Report, so it has to stay beside the
// type. A failed comparison then prints, for instance, "Uploaded image for section: A @ 0.500000",
// or "none" where there is no fraction.
void PrintTo(const Report& report, std::ostream* out)
{
    *out << report.text.toStdString() << " @ " << (report.fraction ? std::to_string(*report.fraction) : "none");
}

// Left out, the token is the one the service accepts; std::nullopt gives settings without a token,
// and any other string one to be refused.
Settings serviceSettings(std::optional<QString> token = service::token())
{
    Settings settings;
    settings.cmsApiBase = service::baseUrl();
    settings.cmsProjectId = service::projectId();
    settings.cmsToken = std::move(token);
    return settings;
}

// A section as the authoring side hands it over: sectionImage is still a local path, which the
// write has to replace with a reference or drop. A tempo of 60 gives a full range of 60 to 70.
Json record(const QString& name, const QString& image, int tempo = 60)
{
    Json r = Json::object();
    r["name"] = name.toStdString();
    r["movementIndex"] = 2;
    r["tempoRangeFull"] = { tempo, tempo + 10 };
    r["step"] = 5;
    r["defaultTempo"] = tempo;
    r["metronomeAvailable"] = true;
    r["autoContinue"] = false;
    r["beatsPerBar"] = 4;
    r["beatLength"] = 4;
    r["updateRequired"] = false;
    r["sectionImage"] = image.toStdString();
    return r;
}

// Each test has its own client and its own temporary folder, which is removed with the fixture.
// The service's request log is shared, so lookups have to be narrowed by score id, movement key or
// image hash.
class SanityWritesTest : public ::testing::Test {
protected:
    HttpClient http;
    QTemporaryDir folder;
};

TEST_F(SanityWritesTest, MovementAndSectionsArriveExactlyAsSent)
{
    const QString scoreId = authoring::createScratchScore(QStringLiteral("exact"));
    SanityService sanity(http, serviceSettings());

    const std::optional<QString> key = test::wait(sanity.createEmptyMovement(scoreId, 2, QStringLiteral("II. Adagio")));
    ASSERT_TRUE(key.has_value());
    // The digits are a time in milliseconds; 13 of them cover the years from 2001 to 2286. Two
    // movements made in the same millisecond can share a key, so a key alone does not identify a
    // request.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^movement_[0-9]{13}$")).match(*key).hasMatch()) << key->toStdString();

    // Matched as plain text in the body, so it follows the compact form without blanks. The
    // closing quote keeps a longer id that merely starts with this one from matching.
    const QString patchOfMine = QStringLiteral("\"id\":\"drafts.") + scoreId + u'"';
    const QList<QJsonObject> creates = authoring::requestsWithBody(mutatePath, patchOfMine);
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(creates[0].value("method").toString(), "POST");
    EXPECT_EQ(creates[0].value("query").toString(), "?returnDocuments=true");
    // The log holds a true value here instead of the header's text, so it is compared as a
    // boolean.
    EXPECT_EQ(creates[0].value("authorization"), QJsonValue(true));
    EXPECT_EQ(creates[0].value("contentType").toString(), "application/json");
    // Compared as bytes and not as parsed JSON, so a change in the order of the members or in the
    // spacing also fails.
    EXPECT_EQ(creates[0].value("body").toString().toUtf8(),
              compactJson(SanityService::createMovementBody(scoreId, *key, 2, QStringLiteral("II. Adagio"))));

    // Two sections with images and one without (its image path ends in /PIC/null).
    const QString pic = folder.filePath(QStringLiteral("Piece_2/PIC/"));
    // Each picture has content of its own, so its SHA-1 finds this test's upload among all those
    // the service has received.
    const QByteArray pngA = authoring::writeUniquePng(pic + QStringLiteral("p_A.png"), 40, 20);
    const QByteArray pngB = authoring::writeUniquePng(pic + QStringLiteral("p_B.png"), 30, 50);
    QList<Json> sections { record(QStringLiteral("A"), pic + QStringLiteral("p_A.png")),
                           record(QStringLiteral("B"), pic + QStringLiteral("p_B.png"), 70),
                           record(QStringLiteral("C"), pic + QStringLiteral("null"), 80) };
    QList<Report> reports;
    // Only the two sections with an image count towards the progress: each upload is worth a half,
    // giving 0.5 after A and 1.0 after B. Section C brings no report, and the final write has no
    // fraction.
    const bool written = test::wait(sanity.updateMovementSections(
        scoreId, *key, sections, [&](const QString& text, std::optional<double> fraction) { reports.append({ text, fraction }); }));
    ASSERT_TRUE(written);
    EXPECT_EQ(reports, (QList<Report> { { "Uploading image for section: A", 0.0 }, { "Uploaded image for section: A", 0.5 },
                                        { "Uploading image for section: B", 0.5 }, { "Uploaded image for section: B", 1.0 },
                                        { "Updating movement with sections...", std::nullopt } }));

    // The uploads came in order, as raw PNG bytes with their media type and the token.
    const QList<QJsonObject> uploadsA = authoring::uploadsOf(authoring::sha1Of(pngA));
    const QList<QJsonObject> uploadsB = authoring::uploadsOf(authoring::sha1Of(pngB));
    // Asserted before the elements are taken below, and it also shows that no picture was sent
    // twice.
    ASSERT_EQ(uploadsA.size(), 1);
    ASSERT_EQ(uploadsB.size(), 1);
    for (const QJsonObject& upload : { uploadsA[0], uploadsB[0] }) {
        EXPECT_EQ(upload.value("contentType").toString(), "image/png");
        EXPECT_EQ(upload.value("authorization"), QJsonValue(true));
        EXPECT_EQ(upload.value("query").toString(), "");
    }
    // The whole upload log is needed to compare positions. -1 stands for not found, which the two
    // size checks above have already ruled out.
    const QJsonArray allUploads = service::requests(uploadPath);
    qsizetype atA = -1;
    qsizetype atB = -1;
    for (qsizetype i = 0; i < allUploads.size(); ++i) {
        const QString sha1 = allUploads[i].toObject().value("bodySha1").toString();
        atA = sha1 == authoring::sha1Of(pngA) ? i : atA;
        atB = sha1 == authoring::sha1Of(pngB) ? i : atB;
    }
    EXPECT_LT(atA, atB);

    // The write names the movement's key in its set path; each section gets a UUID key last and
    // its image as a reference in place of the path, or no image at all.
    const QList<QJsonObject> sets = authoring::requestsWithBody(mutatePath, QStringLiteral("\"set\""));
    // This score's: another test's movement made in the same millisecond has the same key.
    QList<QJsonObject> mine;
    for (const QJsonObject& set : sets)
        if (set.value("body").toString().contains(*key) && set.value("body").toString().contains(patchOfMine))
            mine.append(set);
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].value("query").toString(), "");
    EXPECT_EQ(mine[0].value("authorization"), QJsonValue(true));
    EXPECT_EQ(mine[0].value("contentType").toString(), "application/json");
    const Json body = Json::parse(mine[0].value("body").toString().toStdString());
    // For a key movement_1700000000000 this gives movements[_key ==
    // "movement_1700000000000"].sections, a path that picks the movement by its key and not by its
    // position.
    const std::string setKey = "movements[_key == \"" + key->toStdString() + "\"].sections";
    const Json& sent = body.at("mutations").at(0).at("patch").at("set").at(setKey);
    ASSERT_EQ(sent.size(), 3u);
    // The 4 that opens the third group and the 8, 9, a or b that opens the fourth mark a random
    // UUID in the standard form.
    const QRegularExpression uuid4(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QList<Json> expected;
    // A reference is made of the picture's SHA-1, its width and height, and its format; the empty
    // last entry stands for the section that has no image.
    const QString images[] = { QStringLiteral("image-%1-40x20-png").arg(authoring::sha1Of(pngA)),
                               QStringLiteral("image-%1-30x50-png").arg(authoring::sha1Of(pngB)), QString() };
    for (int i = 0; i < 3; ++i) {
        // The keys are random and cannot be foretold, so they are checked for their form and then
        // copied into the expected sections. Everything else is built from the records that went
        // in.
        const QString sectionKey = QString::fromStdString(sent.at(i).at("_key").get<std::string>());
        EXPECT_TRUE(uuid4.match(sectionKey).hasMatch()) << sectionKey.toStdString();
        Json section = sections[i];
        if (images[i].isEmpty())
            section.erase("sectionImage");
        else
            section["sectionImage"] = { { "_type", "image" }, { "asset", { { "_type", "reference" }, { "_ref", images[i].toStdString() } } } };
        section["_key"] = sectionKey.toStdString();
        expected.append(section);
    }
    EXPECT_EQ(mine[0].value("body").toString().toUtf8(), compactJson(SanityService::setSectionsBody(scoreId, *key, expected)));

    // The draft holds the movement at its end; the published score is as it was.
    const authoring::OrderedJson draft = authoring::documentById(QStringLiteral("drafts.") + scoreId);
    // The scratch score starts with one movement; the new one is the second.
    ASSERT_EQ(draft.at("movements").size(), 2u);
    EXPECT_EQ(draft.at("movements").back().at("_key"), key->toStdString());
    EXPECT_EQ(draft.at("movements").back().at("sections"), Json(expected));
    // Writes go to the draft alone, so the published document keeps its single movement until
    // something publishes it.
    EXPECT_EQ(authoring::documentById(scoreId).at("movements").size(), 1u);
}

TEST_F(SanityWritesTest, SectionsWhoseImageIsMissingOrRefusedAreWrittenWithoutOne)
{
    const QString scoreId = authoring::createScratchScore(QStringLiteral("no-image"));
    SanityService sanity(http, serviceSettings());
    const std::optional<QString> key = test::wait(sanity.createEmptyMovement(scoreId, 3, QStringLiteral("III")));
    ASSERT_TRUE(key.has_value());

    const QString pic = folder.filePath(QStringLiteral("Piece_3/PIC/"));
    // Written before the broken file below, which needs the PIC folder to be there already: QFile
    // does not create missing folders.
    const QByteArray good = authoring::writeUniquePng(pic + QStringLiteral("p_B.png"));
    // Not an image at all: the service refuses it (400) and the section goes without one.
    QFile broken(pic + QStringLiteral("p_A.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The random end makes the content new on each run, as with the unique pictures.
    broken.write("these bytes are no picture " + QUuid::createUuid().toByteArray());
    broken.close();
    // The path looks like any other but leads to no file, and the section brings a key of its own,
    // which has to be kept in place of a new UUID.
    Json keyed = record(QStringLiteral("C"), QStringLiteral("/nowhere/PIC/p_C.png"));
    keyed["_key"] = "kept-key";

    QList<Report> reports;
    const bool written = test::wait(sanity.updateMovementSections(
        scoreId, *key, { record(QStringLiteral("A"), pic + QStringLiteral("p_A.png")), record(QStringLiteral("B"), pic + QStringLiteral("p_B.png")), keyed },
        [&](const QString& text, std::optional<double> fraction) { reports.append({ text, fraction }); }));
    ASSERT_TRUE(written);
    // Two files exist, so each is worth a half. A is refused and adds nothing, which is why B also
    // begins at 0.0 and ends at 0.5; C has no file and is not reported at all. Neither failure
    // stops the write.
    EXPECT_EQ(reports, (QList<Report> { { "Uploading image for section: A", 0.0 }, { "Uploading image for section: B", 0.0 },
                                        { "Uploaded image for section: B", 0.5 },
                                        { "Updating movement with sections...", std::nullopt } }));

    // Held by name: the movement points into it.
    const authoring::OrderedJson draft = authoring::documentById(QStringLiteral("drafts.") + scoreId);
    // Found by key because the draft also holds the movement it was created with.
    const Json* movement = authoring::movementWithKey(draft, *key);
    ASSERT_NE(movement, nullptr);
    const Json& sections = movement->at("sections");
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_FALSE(sections[0].contains("sectionImage"));
    // The order of the sections is kept, so the one reference stands in the middle, between the
    // two sections without an image.
    EXPECT_EQ(sections[1].at("sectionImage").at("asset").at("_ref"),
              QStringLiteral("image-%1-40x20-png").arg(authoring::sha1Of(good)).toStdString());
    EXPECT_FALSE(sections[2].contains("sectionImage"));
    EXPECT_EQ(sections[2].at("_key"), "kept-key");
}

TEST_F(SanityWritesTest, AnEmptySectionListIsWrittenAsAnEmptyList)
{
    const QString scoreId = authoring::createScratchScore(QStringLiteral("empty"));
    SanityService sanity(http, serviceSettings());
    const Result<QString> key = test::wait(writeNewMovement(sanity, { .scoreId = scoreId, .movementIndex = 4, .title = QStringLiteral("IV"), .sections = {} }));
    ASSERT_TRUE(key.ok()) << key.error().toStdString();
    // Held by name: the movement points into it.
    const authoring::OrderedJson draft = authoring::documentById(QStringLiteral("drafts.") + scoreId);
    const Json* movement = authoring::movementWithKey(draft, *key);
    ASSERT_NE(movement, nullptr);
    // An empty array is expected, not a missing member or null; at() would throw if the member
    // were absent.
    EXPECT_EQ(movement->at("sections"), Json::array());
    EXPECT_EQ(movement->at("index"), 4);
    EXPECT_FALSE(movement->contains("score"));
}

TEST_F(SanityWritesTest, RefusedAndUnusableAnswersAreFailures)
{
    const QString scoreId = authoring::createScratchScore(QStringLiteral("refused"));
    // An API base of its own, whose write path a test control answers 200 with no "results".
    const QString prefix = QStringLiteral("/authoring-no-results-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // The random part of the prefix keeps this forced answer away from the other requests, which
    // use the plain path. Status 200 matters: the write has to be judged by the body, not by the
    // status alone.
    service::answerStatus(prefix + mutatePath, 200);
    Settings noResults = serviceSettings();
    noResults.cmsApiBase = service::baseUrl() + prefix;

    struct Case {
        const char* what;
        Settings settings;
        QString scoreId;
    };
    // Each case spoils one thing and leaves the rest valid, so a failure can be put down to the
    // token or to the missing draft.
    const Case cases[] = {
        { "no token", serviceSettings(std::nullopt), scoreId },
        { "a wrong token", serviceSettings(QStringLiteral("not-the-token")), scoreId },
        { "a score without a draft", serviceSettings(), QStringLiteral("score-authoring-never-made") },
    };
    for (const Case& c : cases) {
        SanityService sanity(http, c.settings);
        // The three kinds of write are tried in turn in each case. The movement key in the next
        // call need not exist, since none of these requests should be carried out.
        EXPECT_FALSE(test::wait(sanity.createEmptyMovement(c.scoreId, 2, QStringLiteral("x"))).has_value()) << c.what;
        EXPECT_FALSE(test::wait(sanity.updateMovementSections(c.scoreId, QStringLiteral("movement_1"), {}))) << c.what;
        EXPECT_FALSE(test::wait(sanity.publishDraft(c.scoreId))) << c.what;
    }
    SanityService sanity(http, noResults);
    EXPECT_FALSE(test::wait(sanity.updateMovementSections(scoreId, QStringLiteral("movement_1"), {})));
    // The forced answer is taken away again, because the service outlives this test.
    service::reset(prefix + mutatePath);

    // None of these reached the score.
    EXPECT_EQ(authoring::documentById(QStringLiteral("drafts.") + scoreId).at("movements").size(), 1u);
    // Without a token the requests carried no Authorization header at all.
    const QString patchOfMine = QStringLiteral("\"id\":\"drafts.") + scoreId + u'"';
    // Four requests: creating a movement and setting its sections, once without a token and once
    // with a wrong one. The publish calls are not among them, the third case names another score,
    // and the last write went to the prefixed path.
    EXPECT_EQ(authoring::requestsWithBody(mutatePath, patchOfMine).size(), 4);
    for (const QJsonObject& request : authoring::requestsWithBody(mutatePath, patchOfMine))
        EXPECT_NE(request.value("authorization"), QJsonValue(true)) << request.value("body").toString().toStdString();
}

TEST_F(SanityWritesTest, PublishingReplacesThePublishedScoreAndADraftIsMadeAgainForTheNextWrite)
{
    const QString scoreId = authoring::createScratchScore(QStringLiteral("publish"));
    SanityService sanity(http, serviceSettings());
    // With publish set, one call creates the movement, writes its sections and publishes the
    // draft.
    const Result<QString> first = test::wait(writeNewMovement(
        sanity, { .scoreId = scoreId, .movementIndex = 2, .title = QStringLiteral("II"), .sections = {}, .publish = true }));
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    // Publishing uses the draft up: no document is left under the drafts id.
    EXPECT_TRUE(authoring::documentById(QStringLiteral("drafts.") + scoreId).is_null());
    // The document is a temporary that lasts until the end of this statement. The pointer into it
    // is only compared with null and must not be kept.
    EXPECT_NE(authoring::movementWithKey(authoring::documentById(scoreId), *first), nullptr);

    // The next write finds no draft; one is made from the published score first.
    const Result<QString> second = test::wait(writeNewMovement(
        sanity, { .scoreId = scoreId, .movementIndex = 3, .title = QStringLiteral("III"), .sections = {}, .publish = false }));
    ASSERT_TRUE(second.ok()) << second.error().toStdString();
    const authoring::OrderedJson draft = authoring::documentById(QStringLiteral("drafts.") + scoreId);
    // The first movement is in the new draft because the draft was made from the published score,
    // which already held it.
    EXPECT_NE(authoring::movementWithKey(draft, *first), nullptr);
    EXPECT_NE(authoring::movementWithKey(draft, *second), nullptr);
    // Without publish the second movement stays in the draft, and the published score does not
    // show it.
    EXPECT_EQ(authoring::movementWithKey(authoring::documentById(scoreId), *second), nullptr);
}

TEST_F(SanityWritesTest, ScoreWithoutPublishedOrDraftDocumentIsAFailureText)
{
    SanityService sanity(http, serviceSettings());
    // The id has neither a published document nor a draft, so there is nothing a draft could be
    // made from. The failure comes back as a text in the result, with no movement key.
    const Result<QString> outcome
        = test::wait(writeNewMovement(sanity, { .scoreId = QStringLiteral("score-authoring-absent"), .movementIndex = 1, .title = QStringLiteral("I"), .sections = {} }));
    EXPECT_EQ(outcome.error(), "Failed to create movement");
}

} // namespace
} // namespace quorvel

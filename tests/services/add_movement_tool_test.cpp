// quorvel-tool add-movement against the local content service: the folder's movement lands in
// the score's draft (or, with --publish, in the published score), with its progress on standard
// error and its key on standard output; every failure exits non-zero with its text. The test
// target depends on the tool.
#include "support/authoring_scores.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace service = test::service;
namespace authoring = test::authoring;

// Result of one finished tool process. The -1 stands until a run fills it in, so it cannot pass
// for the exit codes 0, 1 and 2 that the tests expect.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class AddMovementToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The part after the last underscore becomes the movement's index: Piece_2 is checked
        // below as index 2.
        movement = folder.filePath(QStringLiteral("Piece_2"));
        // Empty files are enough, because the sections come from the names: Piece_2_A_60 and
        // Piece_2_A_70 give section A the tempos 60 and 70, though they lie in a subfolder, and
        // Piece_2_B_66 gives section B a single tempo.
        for (const char* name : { "A/Piece_2_A_60.mp3", "A/Piece_2_A_70.mp3", "Piece_2_B_66.mp3" }) {
            const QString path = movement + u'/' + QLatin1String(name);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The bytes are kept because their SHA-1 is part of the asset reference checked later. The
        // key after the underscore, A, ties the page to section A, so B stays without an image.
        png = authoring::writeUniquePng(movement + QStringLiteral("/PIC/page_A.png"), 24, 12);
    }

    // Runs add-movement to its end and gathers both streams. The token is a parameter so that a
    // case can hand over one the service refuses, while the other settings stay the same.
    ToolRun runTool(const QStringList& arguments, const QString& token = service::token())
    {
        // Starts from the caller's environment, because setProcessEnvironment replaces the whole
        // set and the tool would otherwise lose things such as its search paths. The inserts then
        // override variables of the same name.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORVEL_CMS_API_BASE"), service::baseUrl());
        environment.insert(QStringLiteral("QUORVEL_CMS_PROJECT_ID"), service::projectId());
        environment.insert(QStringLiteral("QUORVEL_CMS_TOKEN"), token);
        // Points the tool's documents directory into the temporary folder, which goes away with
        // the fixture.
        environment.insert(QStringLiteral("QUORVEL_DOCUMENTS_DIR"), folder.filePath(QStringLiteral("documents")));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool"),
                      QStringList { QStringLiteral("add-movement") } + arguments);
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function with a
        // result. After a minute the run counts as failed, but what was collected is still
        // returned.
        EXPECT_TRUE(process.waitForFinished(60000));
        // Standard output is trimmed so that the key can be matched from start to end. Standard
        // error stays as it came, and callers split it themselves.
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                 QString::fromUtf8(process.readAllStandardError()) };
    }

    // GoogleTest builds a new fixture for each test, so the tests do not share this directory.
    QTemporaryDir folder;
    QString movement;
    QByteArray png;
};

TEST_F(AddMovementToolTest, WritesTheFoldersMovementIntoTheDraftOrPublishesIt)
{
    struct Case {
        bool publish;
        const char* lastLine;
    };
    const Case cases[] = {
        { false, "Score updated successfully (in the draft)" },
        { true, "Score updated and published successfully" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.publish ? "--publish" : "draft only");
        // The score is made inside the loop, so what one mode writes cannot satisfy the checks of
        // the other.
        const QString scoreId = authoring::createScratchScore(QStringLiteral("tool"));
        QStringList arguments { movement, QStringLiteral("--score"), scoreId, QStringLiteral("--title"), QStringLiteral("II. Adagio") };
        if (c.publish)
            arguments << QStringLiteral("--publish");
        const ToolRun done = runTool(arguments);
        ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
        // The anchors make the key the whole of standard output; a progress line straying there
        // would fail the match.
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^movement_[0-9]{13}$")).match(done.out).hasMatch()) << done.out.toStdString();
        // Compares the complete list in order, so an extra, missing or swapped line fails. Section
        // B has no page image and therefore no upload lines. Skipping empty parts drops the piece
        // after the final line break.
        EXPECT_EQ(done.err.split(u'\n', Qt::SkipEmptyParts),
                  (QStringList { "Movement created successfully", "Uploading image for section: A (0%)",
                                 "Uploaded image for section: A (100%)", "Updating movement with sections...",
                                 QString::fromLatin1(c.lastLine) }));
        EXPECT_FALSE(done.err.contains(service::token()));

        const authoring::OrderedJson draft = authoring::documentById(QStringLiteral("drafts.") + scoreId);
        const authoring::OrderedJson published = authoring::documentById(scoreId);
        // Without --publish a draft must exist afterwards; with it, no draft may be left beside
        // the published score.
        EXPECT_EQ(draft.is_null(), c.publish);
        // The printed key is used for the lookup, which proves that it names the movement that was
        // stored.
        const authoring::OrderedJson* written = authoring::movementWithKey(c.publish ? published : draft, done.out);
        ASSERT_NE(written, nullptr);
        // In draft mode the published score must still lack the movement.
        EXPECT_EQ(authoring::movementWithKey(published, done.out) != nullptr, c.publish);
        EXPECT_EQ(written->at("title"), "II. Adagio");
        EXPECT_EQ(written->at("index"), 2);
        const authoring::OrderedJson& sections = written->at("sections");
        // Fatal, because the lines below index both sections.
        ASSERT_EQ(sections.size(), 2u);
        EXPECT_EQ(sections[0].at("name"), "A");
        EXPECT_EQ(sections[0].at("tempoRangeFull"), authoring::OrderedJson({ 60, 70 }));
        // The step is the gap between the two tempos: 70 - 60 = 10.
        EXPECT_EQ(sections[0].at("step"), 10);
        // The reference is made of the SHA-1 of the uploaded bytes, the 24x12 size and the file
        // type, so a match shows that the image arrived unchanged.
        EXPECT_EQ(sections[0].at("sectionImage").at("asset").at("_ref"),
                  QStringLiteral("image-%1-24x12-png").arg(authoring::sha1Of(png)).toStdString());
        EXPECT_EQ(sections[1].at("name"), "B");
        // A section without a page leaves the key out instead of holding a null.
        EXPECT_FALSE(sections[1].contains("sectionImage"));
    }
}

TEST_F(AddMovementToolTest, FailuresExitWithTheirText)
{
    // One score serves all the cases, since a failed run must leave it as it was; the last check
    // relies on that.
    const QString scoreId = authoring::createScratchScore(QStringLiteral("tool-fails"));
    // An empty folder will do, as the index part "x" is what this case fails on.
    const QString badFolder = folder.filePath(QStringLiteral("Piece_x"));
    ASSERT_TRUE(QDir().mkpath(badFolder));
    struct Case {
        const char* what;
        QStringList arguments;
        QString token;
        // The cases expect 1 when the work itself fails and 2 when the command line is incomplete.
        int exitCode;
        QString inError;
    };
    // A complete set of options, so that the cases using it fail for the one thing they change.
    const QStringList target { QStringLiteral("--score"), scoreId, QStringLiteral("--title"), QStringLiteral("II") };
    const Case cases[] = {
        { "a token the service refuses", QStringList { movement } + target, QStringLiteral("not-the-token"), 1,
          QStringLiteral("add-movement: Failed to create movement") },
        { "a score the service does not hold",
          { movement, QStringLiteral("--score"), QStringLiteral("score-authoring-not-there"), QStringLiteral("--title"), QStringLiteral("II") },
          service::token(), 1, QStringLiteral("add-movement: Failed to create movement") },
        { "a movement index that is not a whole number", QStringList { badFolder } + target, service::token(), 1,
          QStringLiteral("\"x\" is not a whole number") },
        { "no title", { movement, QStringLiteral("--score"), scoreId }, service::token(), 2, QStringLiteral("usage") },
    };
    for (const Case& c : cases) {
        const ToolRun failed = runTool(c.arguments, c.token);
        EXPECT_EQ(failed.exitCode, c.exitCode) << c.what;
        EXPECT_TRUE(failed.err.contains(c.inError)) << c.what << ": " << failed.err.toStdString();
        // A failed run prints no key, so a script reading standard output gets nothing to mistake
        // for one.
        EXPECT_TRUE(failed.out.isEmpty()) << c.what;
        EXPECT_FALSE(failed.err.contains(service::token())) << c.what;
    }
    // Nothing reached the score.
    EXPECT_EQ(authoring::documentById(QStringLiteral("drafts.") + scoreId).at("movements").size(), 1u);
}

} // namespace
} // namespace quorvel

// "Update Score" against the local content service, from a movement folder on disk to the
// program's own reading of the result: the new movement written into the draft is read back
// with the token through the score reader and opened in the score holder; with "Publish
// immediately" it is read as the published score instead. Also the progress the write dialog
// follows, the notices, and the button state while the write runs.
#include "authoring_fixture.h"
#include "support/authoring_scores.h"

#include "providers/score_provider.h"
#include "services/sanity_service.h"

namespace quorvel::test {
namespace {

using Kind = AuthoringState::Notice;

class AuthoringWrite : public AuthoringTest {
protected:
    void SetUp() override
    {
        Settings use;
        use.cmsApiBase = service::baseUrl();
        use.storageBase = service::storageBase();
        use.imageCdnBase = service::imageCdnBase();
        use.cmsProjectId = service::projectId();
        use.cmsToken = service::token();
        start(use);
    }

    // A folder of two sections with page images and one without, as a content maker makes it.
    QString preparedFolder()
    {
        const QString folder = movementFolder(QStringLiteral("AuthoringTests_2"),
                                              { "AuthoringTests_2_B_70.mp3", "AuthoringTests_2_B_76.mp3", "AuthoringTests_2_A_60.mp3",
                                                "AuthoringTests_2_A_66.mp3", "AuthoringTests_2_A_72.mp3", "AuthoringTests_2_C_90.mp3" });
        authoring::writeUniquePng(folder + QStringLiteral("/PIC/page_A.png"));
        authoring::writeUniquePng(folder + QStringLiteral("/PIC/page_B.png"));
        return folder;
    }

    // Runs "Update Score", recording what the write dialog would show and the button state.
    void update()
    {
        QObject::connect(state.get(), &AuthoringState::changed, [this] {
            if (state->isUpdating())
                buttonEnabledWhileUpdating = buttonEnabledWhileUpdating || state->canUpdate();
            if (progress.isEmpty() || progress.last().first != state->progressMessage() || progress.last().second != state->progressValue())
                progress.append({ state->progressMessage(), state->progressValue() });
        });
        wait(state->updateScore());
    }

    // The score as the program reads it and the score holder opens it (a document cached under
    // `cacheId` first when given, as the draft has no address of its own).
    std::optional<Score> openInScoreHolder(const QString& id, const std::optional<InitScore>& cached = std::nullopt)
    {
        if (cached) {
            const Result<void> stored = wait(storage->writeScoreData(id, *cached));
            EXPECT_TRUE(stored.ok()) << stored.error().toStdString();
        }
        scores = std::make_unique<ScoreProvider>(*storage);
        scores->setCurrentScoreIdAndRevision(id, cached ? cached->rev : QString());
        return wait(scores->openScore(id));
    }

    std::unique_ptr<ScoreProvider> scores;
    QList<std::pair<QString, std::optional<double>>> progress;
    bool buttonEnabledWhileUpdating = false;
};

const Movement* lastMovement(const Score& score)
{
    return score.setupMovements.isEmpty() ? nullptr : &score.setupMovements.last();
}

TEST_F(AuthoringWrite, DraftMovementReadsBackThroughTheProgramsReaderAndOpens)
{
    const QString scoreId = authoring::createScratchScore(QStringLiteral("round-trip"));
    wait(state->pickFolder(preparedFolder()));
    state->setSelectedScoreId(scoreId);
    state->setMovementTitle(QStringLiteral("II. Romanza"));
    update();

    EXPECT_EQ(notices, (QList<Notice> { { "Movement created successfully", Kind::success },
                                        { "Score updated successfully", Kind::success } }));
    EXPECT_FALSE(state->isUpdating());
    EXPECT_FALSE(buttonEnabledWhileUpdating);
    const QList<std::pair<QString, std::optional<double>>> expectedProgress {
        { "", std::nullopt },
        { "Uploading image for section: A", 0.0 }, { "Uploaded image for section: A", 0.5 },
        { "Uploading image for section: B", 0.5 }, { "Uploaded image for section: B", 1.0 },
        { "Updating movement with sections...", std::nullopt },
    };
    EXPECT_EQ(progress, expectedProgress);

    // The published score is as it was; the draft holds the movement without a "score" key.
    EXPECT_EQ(authoring::documentById(scoreId).at("movements").size(), 1u);
    const authoring::OrderedJson stored = authoring::documentById(QStringLiteral("drafts.") + scoreId);
    ASSERT_EQ(stored.at("movements").size(), 2u);
    EXPECT_FALSE(stored.at("movements").back().contains("score"));

    // Read with the token by the program's own score reader, then opened by the score holder.
    SanityService sanity(http, settings);
    const std::optional<InitScore> draft = wait(sanity.fetchDraftScore(scoreId));
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->id, QStringLiteral("drafts.") + scoreId);
    // Without the token the draft stays out of reach.
    Settings withoutToken;
    withoutToken.cmsApiBase = settings.cmsApiBase;
    EXPECT_FALSE(wait(SanityService(http, withoutToken).fetchDraftScore(scoreId)).has_value());

    const std::optional<Score> opened = openInScoreHolder(QStringLiteral("drafts.") + scoreId, draft);
    ASSERT_TRUE(opened.has_value());
    const Movement* movement = lastMovement(*opened);
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->title, "II. Romanza");
    EXPECT_EQ(movement->index, 2);
    EXPECT_EQ(movement->score.ref, scoreId);
    ASSERT_EQ(movement->setupSections.size(), 3);
    const Section& a = movement->setupSections[0];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.tempoRange, (QList<int> { 60, 66, 72 }));
    EXPECT_EQ(a.defaultTempo, 60);
    // The cache of what is opened follows the document that was read, the draft here.
    EXPECT_EQ(a.scoreId, QStringLiteral("drafts.") + scoreId);
    EXPECT_TRUE(a.sectionImage.has_value());
    EXPECT_EQ(movement->setupSections[1].tempoRange, (QList<int> { 70, 76 }));
    EXPECT_FALSE(movement->setupSections[2].sectionImage.has_value());
    EXPECT_EQ(movement->setupSections[2].step, 5);
    // The holder makes the new movement current with its first section.
    wait(scores->setMovementIndex(int(opened->setupMovements.size()) - 1));
    ASSERT_TRUE(scores->currentSection().has_value());
    EXPECT_EQ(scores->currentSection()->name, "A");
}

TEST_F(AuthoringWrite, PublishImmediatelyMakesTheMovementPartOfThePublishedScore)
{
    const QString scoreId = authoring::createScratchScore(QStringLiteral("publish-on"));
    wait(state->pickFolder(preparedFolder()));
    state->setSelectedScoreId(scoreId);
    state->setMovementTitle(QStringLiteral("II. Romanza"));
    state->setPublishImmediately(true);
    update();
    EXPECT_EQ(notices.last(), (Notice { "Score updated successfully", Kind::success }));

    EXPECT_TRUE(authoring::documentById(QStringLiteral("drafts.") + scoreId).is_null());
    // Read without the token, the way the library and score screens read every score.
    const std::optional<Score> opened = openInScoreHolder(scoreId);
    ASSERT_TRUE(opened.has_value());
    ASSERT_EQ(opened->setupMovements.size(), 2);
    EXPECT_EQ(lastMovement(*opened)->title, "II. Romanza");
    EXPECT_EQ(lastMovement(*opened)->setupSections.size(), 3);
}

TEST_F(AuthoringWrite, FailuresCloseTheWriteAndSayWhich)
{
    // No draft and no published score to make one from: nothing is written.
    wait(state->pickFolder(preparedFolder()));
    state->setSelectedScoreId(QStringLiteral("score-authoring-absent"));
    update();
    EXPECT_EQ(notices, (QList<Notice> { { "Failed to create movement", Kind::failure } }));
    EXPECT_FALSE(state->isUpdating());
    EXPECT_TRUE(state->canUpdate());

    // A movement index that is no whole number fails before anything is written.
    notices.clear();
    const QString scoreId = authoring::createScratchScore(QStringLiteral("bad-index"));
    wait(state->pickFolder(movementFolder(QStringLiteral("AuthoringTests_II"), { "AuthoringTests_II_A_60.mp3" })));
    state->setSelectedScoreId(scoreId);
    update();
    EXPECT_EQ(notices, (QList<Notice> { { "Movement index \"II\" is not a whole number", Kind::failure } }));
    EXPECT_EQ(authoring::documentById(QStringLiteral("drafts.") + scoreId).at("movements").size(), 1u);
}

} // namespace
} // namespace quorvel::test

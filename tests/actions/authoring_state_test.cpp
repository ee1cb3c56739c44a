// The authoring screen's state without its widgets: a picked folder and its analysis, a failed
// analysis that keeps what was shown, reset, the preview and the written sections.json, and
// when "Update Score" may be pressed.
#include "authoring_fixture.h"

namespace quorvel::test {
namespace {

using Kind = AuthoringState::Notice;

// The folder name is cut at its last underscore: Concerto_No_1_2 gives score Concerto_No_1 and
// movement 2, so underscores inside the score name survive.
TEST_F(AuthoringTest, PickedFolderIsNamedAndAnalysed)
{
    start();
    // File names lose the folder's prefix and end in the tempo: B_1_72 is section B_1 at 72, and
    // A_60 with A_64 make one section A. B_1 is listed first here, yet A is expected first.
    const QString folder = movementFolder(QStringLiteral("Concerto_No_1_2"),
                                          { "Concerto_No_1_2_B_1_72.mp3", "Concerto_No_1_2_A_60.mp3", "Concerto_No_1_2_A_64.mp3", "PIC/p_a.png" });
    int changes = 0;
    QObject::connect(state.get(), &AuthoringState::changed, [&] { ++changes; });
    // The slash added here must be gone from the stored path, which is compared with the plain
    // folder.
    wait(state->pickFolder(folder + u'/'));
    EXPECT_EQ(state->selectedFolderPath(), folder);
    EXPECT_EQ(state->scoreName(), "Concerto_No_1");
    EXPECT_EQ(state->movementIndex(), "2");
    EXPECT_EQ(state->imagesFound(), 1);
    EXPECT_EQ(sectionNames(), (QStringList { "A", "B_1" }));
    EXPECT_FALSE(state->isAnalysing());
    EXPECT_GE(changes, 2);
    EXPECT_TRUE(notices.isEmpty());
}

// The second pick moves the folder path and movement index on, while the sections and image count
// change only when an analysis succeeds.
TEST_F(AuthoringTest, FailedAnalysisKeepsThePreviousSectionsAndSaysWhy)
{
    start();
    wait(state->pickFolder(movementFolder(QStringLiteral("Good_1"), { "Good_1_A_60.mp3", "Good_1_B_60.mp3", "PIC/p_A.png" })));
    ASSERT_EQ(sectionNames(), (QStringList { "A", "B" }));

    // 6O ends in the letter O, not a zero, so it is no number. The folder has two images against
    // one in Good_1, so a count still at 1 can only be the old one.
    const QString bad = movementFolder(QStringLiteral("Bad_3"), { "Bad_3_C_60.mp3", "Bad_3_C_6O.mp3", "PIC/p_C.png", "PIC/p_D.png" });
    wait(state->pickFolder(bad));
    EXPECT_EQ(state->selectedFolderPath(), bad);
    EXPECT_EQ(state->movementIndex(), "3");
    EXPECT_EQ(sectionNames(), (QStringList { "A", "B" }));
    EXPECT_EQ(state->imagesFound(), 1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].kind, Kind::failure);
    EXPECT_EQ(notices[0].text, "Error analysing folder: Bad_3_C_6O.mp3: the tempo \"6O\" is not a whole number");
}

TEST_F(AuthoringTest, ResetForgetsTheFolderButKeepsScoreAndPublishChoice)
{
    start();
    wait(state->pickFolder(movementFolder(QStringLiteral("Piece_2"), { "Piece_2_A_60.mp3", "PIC/p_A.png" })));
    state->setMovementTitle(QStringLiteral("II. Romanza"));
    state->setSelectedScoreId(QStringLiteral("score-1"));
    state->setPublishImmediately(true);
    state->resetData();
    EXPECT_FALSE(state->selectedFolderPath());
    EXPECT_FALSE(state->scoreName());
    EXPECT_FALSE(state->movementIndex());
    EXPECT_EQ(state->imagesFound(), 0);
    EXPECT_TRUE(state->sectionInfos().isEmpty());
    // Reset replaces the title with this text rather than clearing it.
    EXPECT_EQ(state->movementTitle(), "Movement title");
    EXPECT_EQ(state->selectedScoreId(), "score-1");
    EXPECT_TRUE(state->publishImmediately());
    // Without a folder there is nothing to preview or export.
    EXPECT_FALSE(state->jsonPreview());
    // Export without a folder is silent: it gives neither a success nor a failure notice.
    wait(state->exportJson());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(AuthoringTest, ExportWritesThePreviewAndReportsFailures)
{
    start();
    const QString folder = movementFolder(QStringLiteral("Piece_2"), { "Piece_2_b_60.mp3", "Piece_2_A_70.mp3" });
    wait(state->pickFolder(folder));
    const std::optional<QString> preview = state->jsonPreview();
    ASSERT_TRUE(preview);
    wait(state->exportJson());
    QFile written(folder + QStringLiteral("/sections.json"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), *preview);
    EXPECT_EQ(notices, (QList<Notice> { { "JSON file created successfully", Kind::success } }));

    // A movement index that is no whole number fails preview and export alike.
    notices.clear();
    // Picking this folder gives no notice of its own, as the list below holds just the two from
    // preview and export: the index is kept as text and checked when JSON is made.
    wait(state->pickFolder(movementFolder(QStringLiteral("Piece_II"), { "Piece_II_A_70.mp3" })));
    EXPECT_FALSE(state->jsonPreview());
    wait(state->exportJson());
    EXPECT_EQ(notices, (QList<Notice> { { "Error creating JSON preview: Movement index \"II\" is not a whole number", Kind::failure },
                                        { "Error creating JSON: Movement index \"II\" is not a whole number", Kind::failure } }));

    // A folder where sections.json cannot be written (a folder of that name is in the way).
    notices.clear();
    // The file keep makes sections.json a folder, so opening that path for writing fails whatever
    // the access rights are.
    const QString blocked = movementFolder(QStringLiteral("Blocked_1"), { "Blocked_1_A_60.mp3", "sections.json/keep" });
    wait(state->pickFolder(blocked));
    wait(state->exportJson());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].text.startsWith("Error creating JSON: ")) << notices[0].text.toStdString();
    EXPECT_EQ(notices[0].kind, Kind::failure);
}

// Choosing a score is enough to enable the button: no folder has been picked here.
TEST_F(AuthoringTest, UpdateNeedsAChosenScore)
{
    start();
    EXPECT_FALSE(state->canUpdate());
    state->setSelectedScoreId(QStringLiteral("score-1"));
    EXPECT_TRUE(state->canUpdate());
}

} // namespace
} // namespace quorvel::test

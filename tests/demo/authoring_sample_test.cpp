// The sample movement folder of the demo catalogue reads, through the authoring analysis, as
// the movement it stands for, and its recordings and click tracks sit where the program will
// look for them once the movement is written.
#include "authoring_sample.h"
#include "catalogue_paths.h"
#include "services/folder_analysis.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::demo {
namespace {

TEST(AuthoringSample, FolderAnalysesAsTheMissingMovement)
{
    const std::vector<ScorePlan> catalogue = demoCatalogue();
    const std::optional<AuthoringSample> sample = authoringSample(catalogue);
    ASSERT_TRUE(sample.has_value());
    QTemporaryDir dir;
    ASSERT_EQ(writeAuthoringSample(*sample, dir.path(), {}), std::nullopt);

    const QString folder = authoringFolder(dir.path(), *sample);
    EXPECT_EQ(QFileInfo(folder).fileName(), "LarranetaLasSalinas_2");
    const MovementFolderName name = parseMovementFolderName(QFileInfo(folder).fileName());
    const Result<FolderAnalysis> analysis = analyzeFolderStructure(folder, name);
    ASSERT_TRUE(analysis.ok()) << analysis.error().toStdString();
    EXPECT_EQ(analysis->imagesFound, 3);
    ASSERT_EQ(analysis->sectionInfos.size(), 3);
    const char* names[] = { "A", "B", "C_1" };
    for (int i = 0; i < 3; ++i) {
        const SectionInfo& info = analysis->sectionInfos[i];
        EXPECT_EQ(info.name, names[i]);
        EXPECT_EQ(info.tempos, (QList<int> { 54, 60, 66 }));
        EXPECT_EQ(info.step, 6);
        EXPECT_EQ(info.sectionImage, folder + "/PIC/page_" + names[i] + ".png");
        const SectionPlan& section = sample->movement.sections[size_t(i)];
        for (const int tempo : { 54, 60, 66 }) {
            const QString stored = dir.path() + "/storage/" + recordingPath(*sample->score, sample->movement, section, tempo);
            EXPECT_TRUE(QFileInfo(stored).size() > 1000) << stored.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/storage/" + clickTrackPath(*sample->score, sample->movement, section)));
    }
}

} // namespace
} // namespace quorvel::demo

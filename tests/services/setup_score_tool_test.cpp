// quorvel-tool setup-score prints the same report the set-up gives, for the worked example with
// and without a tempo multiplier. The test target depends on the tool, so a missing tool is a
// failure, not a reason to skip.
#include "services/score_setup.h"
#include "services/setup_report.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(SetupScoreTool, PrintsTheReportOfEverySection)
{
    const QString tool = QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool");
    ASSERT_TRUE(QFileInfo(tool).isExecutable()) << "quorvel-tool is not built at " << tool.toStdString();
    const QString storage = QStringLiteral("https://st.example/storage/v1/object/public/");
    const QString images = QStringLiteral("https://cdn.example/images/demo/production/");
    for (const char* name : { "worked_example.json", "worked_example_x2.json" }) {
        const QString path = QStringLiteral(QUORVEL_TEST_DIR "/fixtures/") + name;
        QProcess process;
        process.start(tool, { "setup-score", path, "--storage-base", storage, "--image-base", images });
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const RemoteAddresses addresses(storage, images);
        const Result<Score> score = setupScore(*InitScore::fromJson(Json::parse(file.readAll().toStdString())), addresses);
        ASSERT_TRUE(score.ok());
        EXPECT_EQ(Json::parse(process.readAllStandardOutput().toStdString()), setupReport(*score, addresses)) << name;
    }
    QProcess missing;
    missing.start(tool, { "setup-score", "nowhere.json", "--storage-base", storage });
    ASSERT_TRUE(missing.waitForFinished(30000));
    EXPECT_EQ(missing.exitCode(), 2);
}

} // namespace
} // namespace quorvel

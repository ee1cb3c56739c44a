// The update panel in the shell: the navigation panel holds it under the entries, the status
// bar names the running version from the update holder, and a download started from the panel
// lands in the picked folder, is shown in the file manager and announced in the window's
// message bar. The fixture service publishes 0.2.0; the program runs the build's version.
#include "support/app_fixture.h"

#include "components/message_bar.h"
#include "components/outlined_button.h"
#include "components/update/app_update.h"
#include "components/update/app_update_col1.h"
#include "layout/navigation_panel.h"
#include "layout/side_panel.h"
#include "layout/status_bar.h"
#include "platform/app_info.h"
#include "providers/app_update_service.h"

#include <QTemporaryDir>

namespace quorvel::test {
namespace {

class UpdatePanelShellTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        QSignalSpy changed(&context().update, &AppUpdateService::changed);
        while (!context().update.isChecked())
            ASSERT_TRUE(changed.wait(10000)) << "the version check did not end";
        QCoreApplication::processEvents();
    }

    AppUpdateCol1& column() const
    {
        return *layout().sidePanel().navigation()->updatePanel()->progress()->column();
    }
};

TEST_F(UpdatePanelShellTest, NavigationPanelOffersThePublishedVersion)
{
    EXPECT_EQ(context().update.currentVersion(), QStringLiteral(QUORVEL_VERSION));
    EXPECT_EQ(layout().statusBar().itemTexts().first(), QStringLiteral("Quorvel v." QUORVEL_VERSION));
    EXPECT_EQ(column().texts(), QStringList({ "Update is available", "Version: 0.2.0", "Release notes:",
                                              "Faster library loading", "Layer mixer remembers volumes",
                                              "Download update" }));
    EXPECT_TRUE(column().isVisible());
}

TEST_F(UpdatePanelShellTest, DownloadLandsInThePickedFolderAndIsAnnounced)
{
    QTemporaryDir downloads;
    folderPicker->answer = downloads.path();
    QTest::mouseClick(column().button(), Qt::LeftButton);
    QSignalSpy changed(&context().update, &AppUpdateService::changed);
    while (!context().update.isDownloaded())
        ASSERT_TRUE(changed.wait(10000)) << "the download did not end";
    QCoreApplication::processEvents();
    const QString saved = downloads.path() + QStringLiteral("/Quorvel_v0.2.0_installer") + installerExtension();
    EXPECT_TRUE(QFileInfo(saved).isFile());
    const QString published = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/fixtures/service-data/storage/app_release/Quorvel_v0.2.0")
        + installerExtension();
    EXPECT_EQ(QFileInfo(saved).size(), QFileInfo(published).size());
    EXPECT_EQ(fileManager->revealed, QStringList { saved });
    EXPECT_TRUE(layout().messageBar().isShowing());
    EXPECT_EQ(layout().messageBar().text(), "File downloaded to: " + saved);
    EXPECT_EQ(column().texts().mid(5), QStringList({ "File downloaded!", "Quit the app and launch the Quorvel installer: "
                                                                             + saved + ". Then restart the app." }));
}

} // namespace
} // namespace quorvel::test

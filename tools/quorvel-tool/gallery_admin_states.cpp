// The gallery states of the authoring screen: empty, with a movement folder analysed, during a
// write, and with the JSON preview open. The folder is made on the spot with the file names of
// the demo catalogue's sample movement (the analysis reads names only), so the states do not
// depend on where the catalogue lies.
#include "gallery_states.h"

#include "gallery_driver.h"

#include "actions/authoring_state.h"
#include "app/main_window.h"
#include "components/admin/authoring_actions_bar.h"
#include "components/admin/busy_button.h"
#include "components/admin/score_selector.h"
#include "components/admin/write_progress_dialog.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "screens/admin_screen.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace quorvel::tool {

namespace {

AdminScreen& openAdmin(GalleryDriver& driver)
{
    driver.context().navigation.setNavigationIndex(NavigationProvider::admin);
    return *driver.app().window().findChild<AdminScreen*>();
}

QString sampleFolder(GalleryDriver& driver)
{
    const QString folder = driver.scratchDir() + QStringLiteral("/Movements/LarranetaLasSalinas_2");
    for (const QString& section : { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C_1") }) {
        QDir().mkpath(folder + u'/' + section);
        for (const int tempo : { 54, 60, 66 }) {
            QFile file(QStringLiteral("%1/%2/LarranetaLasSalinas_2_%2_%3.mp3").arg(folder, section).arg(tempo));
            file.open(QIODevice::WriteOnly);
        }
        QDir().mkpath(folder + QStringLiteral("/PIC"));
        QImage page(16, 16, QImage::Format_RGB32);
        page.fill(Qt::white);
        page.save(folder + QStringLiteral("/PIC/page_") + section + QStringLiteral(".png"));
    }
    return folder;
}

// The sample folder analysed, Las Salinas chosen and the title typed, as a content maker
// leaves the screen before pressing "Update Score".
AdminScreen& analysed(GalleryDriver& driver)
{
    AdminScreen& screen = openAdmin(driver);
    const QString folder = sampleFolder(driver);
    screen.setFolderPicker([folder](QWidget*) { return std::optional<QString>(folder); });
    screen.pickFolder();
    GalleryDriver::waitFor([&] { return !screen.state().isAnalysing() && !screen.state().sectionInfos().isEmpty(); });
    QComboBox* scores = screen.actions()->scoreSelector()->comboBox();
    for (const LibraryItem& item : driver.context().library.library()) {
        if (item.shortTitle == QStringLiteral("Las Salinas"))
            screen.state().setSelectedScoreId(item.id);
    }
    if (!screen.state().selectedScoreId() && scores->count() > 0)
        screen.state().setSelectedScoreId(scores->itemData(0).toString());
    QTest::keyClicks(screen.titleField(), QStringLiteral("II. Adagio"));
    return screen;
}

} // namespace

QList<GalleryState> adminGalleryStates()
{
    return {
        { QStringLiteral("admin-empty"),
          QStringLiteral("the authoring screen (quorvel --admin) before a folder is chosen"),
          [](GalleryDriver& driver) { openAdmin(driver); } },
        { QStringLiteral("admin-analysed"),
          QStringLiteral("the authoring screen with the sample movement folder analysed, a score chosen and a title typed"),
          [](GalleryDriver& driver) { analysed(driver); } },
        { QStringLiteral("admin-writing"),
          QStringLiteral("the write dialog as \"Update Score\" shows it while the second page image uploads"),
          [](GalleryDriver& driver) {
              AdminScreen& screen = analysed(driver);
              // A real write is over in milliseconds on the local service; the dialog and the
              // button are put in the state a write gives them at that point.
              BusyButton* update = screen.actions()->updateButton();
              update->setBusy(true);
              update->setEnabled(false);
              screen.writeDialog()->setProgress(QStringLiteral("Uploading image for section: B"), 1.0 / 3.0);
              screen.writeDialog()->open();
          } },
        { QStringLiteral("admin-json-preview"),
          QStringLiteral("the JSON preview of the sample movement's section records"),
          [](GalleryDriver& driver) {
              AdminScreen& screen = analysed(driver);
              screen.showJsonPreview();
          } },
    };
}

} // namespace quorvel::tool

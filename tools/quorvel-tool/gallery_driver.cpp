#include "gallery_driver.h"

#include "components/cross_fade.h"
#include "components/library/find_score_dialog.h"
#include "components/library/library_search.h"
#include "components/library/library_view.h"
#include "components/library/search_field.h"
#include "components/outlined_button.h"
#include "components/page_pictures.h"
#include "components/icon_button.h"
#include "components/score/score_navigation.h"
#include "components/toggle_switch.h"
#include "components/update/app_update.h"
#include "components/update/app_update_col1.h"
#include "controllers/persistent_data_controller.h"
#include "layout/navigation_panel.h"
#include "layout/responsive_layout.h"
#include "layout/side_panel.h"
#include "layout/tablet_drawer.h"
#include "layout/tablet_tab_bar.h"
#include "platform/background_work.h"
#include "platform/detached_task.h"
#include "platform/file_manager.h"
#include "platform/http_client.h"
#include "platform/folder_picker.h"
#include "platform/qt_scheduler.h"
#include "platform/run_to_completion.h"
#include "providers/app_update_service.h"
#include "providers/library_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "screens/library_screen.h"
#include "services/remote_addresses.h"
#include "app/main_window.h"
#include "audio/audio_engine.h"
#include "audio/manual_device.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QThreadPool>

namespace quorvel::tool {

namespace {

// The folder picker answers a folder of the driver's at once, and a file in it.
class GalleryFolderPicker final : public FolderPicker {
public:
    explicit GalleryFolderPicker(QString folder) : _folder(std::move(folder)) { }
    // A copy: QCoro moves out of an lvalue given to co_return.
    QCoro::Task<std::optional<QString>> pickFolder(QString) override
    {
        std::optional<QString> folder = _folder;
        co_return folder;
    }
    // A file of the suggested name in that folder.
    QCoro::Task<std::optional<QString>> pickSaveFile(QString, QString suggested, QStringList) override
    {
        std::optional<QString> file = _folder + QLatin1Char('/') + QFileInfo(suggested).fileName();
        co_return file;
    }

private:
    QString _folder;
};

// No file manager window opens while the gallery draws.
class QuietFileManager final : public FileManager {
public:
    void reveal(const QString&) override { }
};

// The update panel the window shows: in the side panel, or on a tablet in the drawer.
AppUpdateCol1* shownUpdateColumn(Application& app)
{
    ResponsiveLayout& layout = app.layout();
    SidePanel* panel = layout.isTabletLayout() ? layout.drawer().panel() : &layout.sidePanel();
    Navigation* navigation = panel ? panel->navigation() : nullptr;
    return navigation ? navigation->updatePanel()->progress()->column() : nullptr;
}

} // namespace

QCoro::Task<bool> GalleryReachability::isReachable()
{
    co_return _online;
}

void GalleryReachability::setOnline(bool online)
{
    _online = online;
    _report(online);
}

bool GalleryDriver::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

GalleryDriver::GalleryDriver(const Settings& settings, const QSize& size, const QString& runningVersion,
                             bool virtualTime)
    : _settings(settings)
{
    _settings.documentsDir = _documents.path();
    auto reachability = std::make_unique<GalleryReachability>();
    _reachability = reachability.get();
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<audio::AudioDevice> device;
    if (virtualTime) {
        auto manual = std::make_unique<audio::ManualDevice>();
        _manual = manual.get();
        // An input that brings the output back as a cable would, so that takes and
        // calibrations can be made.
        _manual->setSimulatedInput(audio::SimulatedInput { 480, -6.0, -70.0 });
        device = std::move(manual);
        auto clock = std::make_unique<VirtualScheduler>();
        _virtualTime = clock.get();
        // Every advance renders the sound of its span, so the engine's clock keeps pace.
        _virtualTime->setRenderHook([this](qint64 from, qint64 to) {
            if (!_manual->isStarted())
                return;
            const int rate = _app->audioEngine().sampleRate();
            _manual->render(int(to * rate / 1000 - from * rate / 1000));
        });
        scheduler = std::move(clock);
    } else {
        scheduler = std::make_unique<QtScheduler>();
    }
    _app = std::make_unique<Application>(_settings, Application::Options {
        .preferencesFile = _documents.filePath(QStringLiteral("preferences.ini")),
        .reachability = std::move(reachability),
        .scheduler = std::move(scheduler),
        .browser = {},
        .audioDevice = std::move(device),
        .folderPicker = std::make_unique<GalleryFolderPicker>(_documents.path()),
        .fileManager = std::make_unique<QuietFileManager>(),
        .runningVersion = runningVersion,
        // The requests keep real deadlines while the screens run in virtual time.
        .networkScheduler = virtualTime ? std::make_unique<QtScheduler>() : nullptr,
    });
    _app->window().resize(size);
    _reachability->setOnline(true);
    waitFor([this] { return !context().library.isLoading() && context().update.isChecked(); });
    reloadLibrary();
}

GalleryDriver::~GalleryDriver()
{
    // The held download's connection is let go, so the service does not keep it.
    if (!_heldPath.isEmpty())
        _control(QStringLiteral("/__test/reset"), QJsonDocument(QJsonObject { { "path", _heldPath } }).toJson());
    // A session still starting finishes while its program exists: the next driver's event loop
    // must not hand the results of its fetches and decodes to a program that is gone.
    const PlaylistProvider& list = context().playlist;
    waitFor([&list] { return !list.isSessionLoading() && !list.sources().isLoadingFiles(); });
    backgroundPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    _app.reset();
}

bool GalleryDriver::_control(const QString& route, const QByteArray& json)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(_settings.cmsApiBase + route));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(10000);
    QNetworkReply* reply = manager.post(request, json);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const bool accepted = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return accepted;
}

bool GalleryDriver::_holdMidway(const QString& path, int bytes)
{
    const QJsonObject hold { { "path", path }, { "cutAfter", bytes }, { "withLength", true }, { "stall", true } };
    if (path.isEmpty() || !_control(QStringLiteral("/__test/control"), QJsonDocument(hold).toJson()))
        return false;
    _heldPath = path;
    return true;
}

void GalleryDriver::showUpdatePanel()
{
    showSidePanel();
}

void GalleryDriver::showSidePanel()
{
    if (_app->layout().isTabletLayout()) {
        _app->layout().drawer().open();
        _app->layout().drawer().finishSlide();
    }
    _settle();
}

void GalleryDriver::downloadUpdate(bool holdMidway)
{
    showUpdatePanel();
    AppUpdateService& update = context().update;
    AppUpdateCol1* column = shownUpdateColumn(*_app);
    if (!column || !update.isUpdateAvailable())
        return;
    if (holdMidway) {
        const QString path = QUrl(RemoteAddresses(_settings).installerUrl(update.onlineVersion())).path();
        // About a third of the demo installer, then nothing until the driver lets go.
        if (!_holdMidway(path, 1500000))
            QTextStream(stderr) << "gallery: the service takes no test controls; the download runs to its end\n";
    }
    QTest::mouseClick(column->button(), Qt::LeftButton);
    if (!_heldPath.isEmpty())
        // Until the held part has arrived (the first reports come with the first chunks).
        waitFor([&] {
            const QString progress = update.downloadProgress().value_or(QString());
            return progress.endsWith(u'%') && progress.chopped(1).toInt() >= 30;
        });
    else
        waitFor([&] { return update.isDownloaded() || (!update.downloadProgress() && update.state() == AppState::idle); });
    _settle();
}

void GalleryDriver::downloadScore(ScoreDownload how)
{
    ScoreProvider& score = context().score;
    auto* row = _app->window().findChild<ScoreNavigation*>();
    if (!score.currentScore() || !row || score.currentScore()->setupMovements.isEmpty()
        || score.currentScore()->setupMovements.first().setupSections.isEmpty())
        return;
    const QStringList& files = score.currentScore()->setupMovements.first().setupSections.first().fileList;
    const QString path = files.isEmpty() ? QString() : QUrl(files.first()).path();
    if (how == ScoreDownload::held && !_holdMidway(path, 20000))
        QTextStream(stderr) << "gallery: the service takes no test controls; the download runs to its end\n";
    if (how == ScoreDownload::refused) {
        if (_control(QStringLiteral("/__test/control"), QJsonDocument(QJsonObject { { "path", path }, { "status", 404 } }).toJson()))
            _heldPath = path;
        else
            QTextStream(stderr) << "gallery: the service takes no test controls; the download runs to its end\n";
    }
    QTest::mouseClick(row->downloadButton(), Qt::LeftButton);
    const OfflineDownload& download = score.offlineDownload();
    if (how == ScoreDownload::held && !_heldPath.isEmpty())
        // Every file but the held one.
        waitFor([&] {
            const OfflineDownload::Progress& progress = download.progress();
            return download.stage() == OfflineDownload::Stage::downloading && progress.filesDone + 1 >= progress.filesTotal;
        }, 60000);
    else
        waitFor([&] { return !download.isRunning(); }, 60000);
    _settle();
}

void GalleryDriver::cancelUpdate()
{
    AppUpdateService& update = context().update;
    AppUpdateCol1* column = shownUpdateColumn(*_app);
    if (!column || !update.downloadProgress())
        return;
    QTest::mouseClick(column->button(), Qt::LeftButton);
    waitFor([&] { return update.state() == AppState::idle; });
    _settle();
}

void GalleryDriver::setOnline(bool online)
{
    _reachability->setOnline(online);
    reloadLibrary();
}

void GalleryDriver::reloadLibrary()
{
    runToCompletion(context().library.getLibrary());
    _settle();
}

void GalleryDriver::holdLibrary()
{
    const QString path = QUrl(_settings.cmsApiBase + QStringLiteral("/v2024-12-20/data/query/production")).path();
    if (!_control(QStringLiteral("/__test/control"), QJsonDocument(QJsonObject { { "path", path }, { "stall", true } }).toJson()))
        QTextStream(stderr) << "gallery: the service takes no test controls; the library loads at once\n";
    else
        _heldPath = path;
    startDetached(context().library.getLibrary(), QStringLiteral("fetching the library for the gallery"));
    waitFor([this] { return !_app->http().transfers().isEmpty(); });
    _settle();
}

void GalleryDriver::failLibrary()
{
    const QString path = QUrl(_settings.cmsApiBase + QStringLiteral("/v2024-12-20/data/query/production")).path();
    const QJsonObject refuse { { "path", path }, { "status", 503 }, { "times", 1 } };
    if (!_control(QStringLiteral("/__test/control"), QJsonDocument(refuse).toJson()))
        QTextStream(stderr) << "gallery: the service takes no test controls; the library loads at once\n";
    reloadLibrary();
}

void GalleryDriver::cacheLibrary()
{
    for (const LibraryItem& item : context().library.library())
        (void)runToCompletion(_app->storage().readScoreData(item.id));
}

void GalleryDriver::openedEarlier(int count)
{
    const QList<LibraryItem> items = context().library.library();
    for (int i = std::min<int>(count, int(items.size())) - 1; i >= 0; --i)
        context().library.addToRecentlyAccessed(items.at(i));
    _settle();
}

void GalleryDriver::typeSearch(const QString& text)
{
    auto* screen = _app->window().findChild<LibraryScreen*>();
    SearchField* field = screen->libraryView()->search()->field();
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, text);
    _settle();
}

void GalleryDriver::openFindDialog(const QString& text)
{
    ResponsiveLayout& layout = _app->layout();
    if (layout.isTabletLayout()) {
        // The narrow layout binds no F of its own (the practice screen's player does); the
        // dialog is the same.
        layout.openFindScoreDialog();
    } else {
        // Away from the search bar, as a person presses F while looking at the library.
        layout.setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&layout, Qt::Key_F);
    }
    FindScoreDialog* dialog = layout.findScoreDialog();
    if (!dialog)
        return;
    dialog->activateWindow();
    QTest::keyClicks(dialog->search()->field(), text);
    _settle();
}

void GalleryDriver::_settle()
{
    // The pointer rests in a corner where nothing reacts to it, so no control shows a hover.
    MainWindow& window = _app->window();
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    QCoreApplication::processEvents();
    // Files are read on the background pool (the session list, click tracks, documents): what
    // they bring is shown once the reads are done and their coroutines have resumed.
    for (int round = 0; round < 4; ++round) {
        backgroundPool().waitForDone();
        QCoreApplication::processEvents();
    }
    for (CrossFade* fade : _app->window().findChildren<CrossFade*>())
        fade->finish();
    // Score pages are made ready on a pool thread, outside virtual time.
    for (PagePictures* pages : _app->window().findChildren<PagePictures*>())
        pages->finish();
    for (ToggleSwitch* toggle : _app->window().findChildren<ToggleSwitch*>())
        toggle->finishAnimation();
    _app->layout().tabBar().finishSlide();
    QCoreApplication::processEvents();
}

QImage GalleryDriver::grab()
{
    _settle();
    MainWindow& window = _app->window();
    QImage picture = window.grab().toImage();
    // Dialogs are windows of their own; each shown one is drawn where it sits over the main
    // window (the find-score dialog a third of the way down, the others centred), in the order
    // they were opened, with a soft shadow.
    QList<QDialog*> dialogs;
    for (QDialog* dialog : window.findChildren<QDialog*>()) {
        if (dialog->isVisible())
            dialogs << dialog;
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (QDialog* dialog : std::as_const(dialogs)) {
        const QImage over = dialog->grab().toImage();
        const int top = qobject_cast<FindScoreDialog*>(dialog) ? (picture.height() - over.height()) / 3
                                                               : (picture.height() - over.height()) / 2;
        const QPoint at((picture.width() - over.width()) / 2, top);
        painter.setPen(Qt::NoPen);
        for (int i = 12; i >= 1; --i) {
            painter.setBrush(QColor(0, 0, 0, 10));
            painter.drawRoundedRect(QRectF(QRect(at, over.size())).adjusted(-i, -i + 4, i, i + 4), i + 4, i + 4);
        }
        painter.drawImage(at, over);
    }
    // Other dialogs open over a screen (the authoring screen's) are drawn centred the same way.
    for (QDialog* dialog : window.findChildren<QDialog*>()) {
        if (!dialog->isVisible() || qobject_cast<FindScoreDialog*>(dialog))
            continue;
        const QImage over = dialog->grab().toImage();
        const QPoint at((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(picture.rect(), QColor(0, 0, 0, 110));
        painter.setPen(Qt::NoPen);
        for (int i = 12; i >= 1; --i) {
            painter.setBrush(QColor(0, 0, 0, 12));
            painter.drawRoundedRect(QRectF(QRect(at, over.size())).adjusted(-i, -i + 4, i, i + 4), i, i);
        }
        painter.drawImage(at, over);
    }
    return picture;
}

} // namespace quorvel::tool

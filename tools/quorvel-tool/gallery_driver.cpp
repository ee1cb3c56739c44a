#include "gallery_driver.h"

#include "components/cross_fade.h"
#include "components/library/find_score_dialog.h"
#include "components/library/library_search.h"
#include "components/library/library_view.h"
#include "components/library/search_field.h"
#include "controllers/persistent_data_controller.h"
#include "layout/responsive_layout.h"
#include "layout/tablet_tab_bar.h"
#include "platform/qt_scheduler.h"
#include "platform/run_to_completion.h"
#include "providers/library_provider.h"
#include "screens/library_screen.h"
#include "app/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <QThread>

namespace quorvel::tool {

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

GalleryDriver::GalleryDriver(const Settings& settings, const QSize& size)
    : _settings(settings)
{
    _settings.documentsDir = _documents.path();
    auto reachability = std::make_unique<GalleryReachability>();
    _reachability = reachability.get();
    _app = std::make_unique<Application>(_settings, Application::Options {
        .preferencesFile = _documents.filePath(QStringLiteral("preferences.ini")),
        .reachability = std::move(reachability),
        .scheduler = std::make_unique<QtScheduler>(),
        .browser = {},
        .audioDevice = {},
    });
    _app->window().resize(size);
    _reachability->setOnline(true);
    waitFor([this] { return !context().library.isLoading(); });
    reloadLibrary();
}

GalleryDriver::~GalleryDriver() = default;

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
    for (CrossFade* fade : _app->window().findChildren<CrossFade*>())
        fade->finish();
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
    return picture;
}

} // namespace quorvel::tool

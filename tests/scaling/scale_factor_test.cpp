// The program at the scale factor of the run (QT_SCALE_FACTOR, set per run by CMake): its window
// opens, fades and switches screens, and a cross-fade's first frame looks exactly as the window
// did, wherever the fade lies on whole or fractional device pixels.
#include "app/application.h"
#include "app/main_window.h"
#include "components/cross_fade.h"
#include "layout/responsive_layout.h"
#include "platform/reachability.h"
#include "platform/virtual_scheduler.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "screens/library_screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Where two pictures first differ, for a failure message; empty when they are the same.
QString firstDifference(const QImage& seen, const QImage& expected)
{
    if (seen.size() != expected.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(seen.width()).arg(seen.height()).arg(expected.width()).arg(expected.height());
    const QImage a = seen.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("device pixel %1,%2: %3 instead of %4")
                    .arg(x).arg(y).arg(a.pixelColor(x, y).name(), b.pixelColor(x, y).name());
        }
    }
    return {};
}

qreal runScale()
{
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

// A host window with a fade set in from its corner by `inset` on a green window: red then blue.
struct FadeHost {
    explicit FadeHost(QPoint inset)
    {
        host.resize(203, 101);
        first->setAutoFillBackground(true);
        second->setAutoFillBackground(true);
        first->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0)"));
        second->setStyleSheet(QStringLiteral("background: rgb(0, 0, 255)"));
        host.setAutoFillBackground(true);
        host.setPalette(QPalette(QColor(0, 255, 0)));
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(inset.x(), inset.y(), 0, 0);
        layout->addWidget(fade);
        host.show();
    }

    QRect area() const { return QRect(fade->mapTo(&host, QPoint(0, 0)), fade->size()); }
    QImage shown() { return host.grab(area()).toImage(); }

    QWidget host;
    QLabel* first = new QLabel(QStringLiteral("first"));
    QLabel* second = new QLabel(QStringLiteral("second"));
    CrossFade* fade = new CrossFade(first, second, 200);
};

TEST(ScaleFactor, TheWindowRunsAtTheFactorOfTheRun)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_DOUBLE_EQ(window.devicePixelRatio(), runScale());
}

TEST(ScaleFactor, AFadeStartsOnExactlyWhatTheWindowShowed)
{
    // Whole and fractional device positions at 1.25 and 1.5: 20 and 10 logical pixels land on
    // whole device pixels at every factor, 7 and 3 do not.
    for (const QPoint inset : { QPoint(20, 10), QPoint(7, 3) }) {
        FadeHost fading(inset);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fading.host));
        fading.host.repaint();
        const QImage before = fading.shown();
        EXPECT_EQ(before.devicePixelRatio(), runScale());

        fading.fade->setCurrent(1);
        ASSERT_TRUE(fading.fade->isFading());
        EXPECT_EQ(firstDifference(fading.shown(), before).toStdString(), std::string()) << inset.x() << "," << inset.y();
        fading.fade->finish();
        EXPECT_EQ(fading.shown().pixelColor(before.rect().center()), QColor(0, 0, 255));
    }
}

TEST(ScaleFactor, AFadeRightAfterTheWindowChangedSizeShowsItsNewLayout)
{
    FadeHost fading(QPoint(7, 3));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fading.host));
    fading.host.repaint();
    // A new size not yet drawn: the window's pixels of the old size are no longer what it shows.
    for (const QSize size : { QSize(640, 480), QSize(150, 90), QSize(1201, 777) }) {
        fading.host.resize(size);
        const QImage before = fading.shown();
        fading.fade->setCurrent(fading.fade->current() ? 0 : 1);
        ASSERT_TRUE(fading.fade->isFading()) << size.width();
        EXPECT_EQ(firstDifference(fading.shown(), before).toStdString(), std::string()) << size.width();
        fading.fade->finish();
        fading.host.repaint();
    }
}

class ScriptedReachability final : public Reachability {
public:
    QCoro::Task<bool> isReachable() override { co_return status().value_or(false); }
    void report(bool reachable) { _report(reachable); }
};

TEST(ScaleFactor, TheProgramOpensFadesAndSwitchesScreens)
{
    QTemporaryDir dir;
    Settings settings;
    settings.documentsDir = dir.path();
    // A score kept from an earlier visit, so that the library is not empty offline.
    LibraryItem item;
    item.id = QStringLiteral("score-one");
    item.shortTitle = QStringLiteral("Concerto");
    item.composer = QStringLiteral("Someone");
    item.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    QDir(dir.path()).mkpath(QStringLiteral("quorvel"));
    QFile kept(dir.filePath(QStringLiteral("quorvel/score_score-one.json")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(QByteArray::fromStdString(item.toJson().dump()));
    kept.close();
    auto reachability = std::make_unique<ScriptedReachability>();
    ScriptedReachability& monitor = *reachability;
    Application app(settings, Application::Options {
        .preferencesFile = dir.filePath(QStringLiteral("preferences.ini")),
        .reachability = std::move(reachability),
        .scheduler = std::make_unique<VirtualScheduler>(),
        .browser = {},
    });
    MainWindow& window = app.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    monitor.report(false);
    QCoreApplication::processEvents();
    window.repaint();
    EXPECT_DOUBLE_EQ(window.devicePixelRatio(), runScale());

    // A refresh of the library fades to the loading view and back.
    auto* library = window.findChild<LibraryScreen*>();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->crossFade()->isVisible()) << "the kept score is listed";
    const QRect area(library->crossFade()->mapTo(&window, QPoint(0, 0)), library->crossFade()->size());
    const QImage before = window.grab(area).toImage();
    auto refresh = app.context().library.getLibrary();
    ASSERT_TRUE(library->crossFade()->isFading());
    EXPECT_EQ(firstDifference(window.grab(area).toImage(), before).toStdString(), std::string());
    QCoro::waitFor(std::move(refresh));
    library->crossFade()->finish();
    EXPECT_TRUE(library->isShowingLibrary());

    for (const int screen : { NavigationProvider::practice, NavigationProvider::help, NavigationProvider::library }) {
        app.context().navigation.setNavigationIndex(screen);
        window.repaint();
        EXPECT_EQ(app.context().navigation.currentIndex(), screen);
    }
}

} // namespace
} // namespace quorvel

// The progress ring and line, the file loading indicator, the cross-fade, the separator and
// the decorative mark.
#include "components/accessibility.h"
#include "components/cross_fade.h"
#include "components/library/composer_scores_model.h"
#include "components/loading_files.h"
#include "components/progress_line.h"
#include "components/progress_ring.h"
#include "components/separator_line.h"
#include "providers/theme_provider.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(IndicatorsTest, RingAndLineAreDeterminateOrRunning)
{
    ThemeProvider theme;
    ProgressRing ring(theme);
    EXPECT_TRUE(ring.isSpinning());
    ring.setValue(1.4);
    EXPECT_FALSE(ring.isSpinning());
    EXPECT_EQ(ring.value(), 1.0);
    ring.setDiameter(40);
    EXPECT_EQ(ring.size(), QSize(40, 40));

    ProgressLine line(theme);
    EXPECT_FALSE(line.isRunning());
    line.setValue(std::nullopt);
    EXPECT_TRUE(line.isRunning());
    line.setValue(-0.2);
    EXPECT_EQ(line.value(), 0.0);
    line.setThickness(4);
    EXPECT_EQ(line.height(), 4);
}

TEST(IndicatorsTest, ScoreProgressFillsToTheCompletePercentage)
{
    struct Case {
        int complete;
        double fraction;
        bool check;
        const char* spoken;
    };
    for (const Case& c : { Case { 99, 0.99, false, "99 % complete" }, Case { 40, 0.40, false, "40 % complete" },
                           Case { 0, 0.0, false, "0 % complete" }, Case { 100, 1.0, true, "complete" },
                           Case { 130, 1.0, true, "complete" }, Case { -5, 0.0, false, "0 % complete" } }) {
        EXPECT_NEAR(ComposerScoresModel::progressFraction(c.complete), c.fraction, 1e-9) << c.complete;
        EXPECT_EQ(ComposerScoresModel::isComplete(c.complete), c.check) << c.complete;
        EXPECT_EQ(ComposerScoresModel::progressText(c.complete), c.spoken) << c.complete;
    }
}

TEST(IndicatorsTest, LoadingFilesShowsTheStageAndTheLoadedShare)
{
    ThemeProvider theme;
    LoadingFiles loading(theme);
    struct Case {
        bool fetching;
        int loaded, total;
        const char* text;
        double fraction;
    };
    const Case cases[] = {
        { true, 0, 10, "getting files ready...", 0.0 },
        { false, 3, 12, "loading files...", 0.25 },
        { false, 5, 0, "loading files...", 0.0 },   // no total: the line stays empty
        { false, 9, 4, "loading files...", 1.0 },
    };
    for (const Case& c : cases) {
        loading.setProgress(c.fetching, c.loaded, c.total);
        EXPECT_EQ(loading.text(), c.text);
        EXPECT_NEAR(loading.fraction(), c.fraction, 1e-9) << c.loaded << "/" << c.total;
    }
}

TEST(IndicatorsTest, CrossFadeShowsTheChosenWidgetUnderAFadingPictureOfTheOther)
{
    QWidget host;
    host.resize(200, 100);
    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    for (QLabel* label : { first, second })
        label->setAutoFillBackground(true);
    first->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0)"));
    second->setStyleSheet(QStringLiteral("background: rgb(0, 0, 255)"));
    // Set in from the window's corner, on a green window: the picture is cut from the right place.
    host.setAutoFillBackground(true);
    host.setPalette(QPalette(QColor(0, 255, 0)));
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(20, 10, 0, 0);
    auto* fade = new CrossFade(first, second, 200);
    layout->addWidget(fade);
    host.show();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(fade->outgoingOpacity(), 0.0);

    // What the window has not drawn yet was never seen: the choice changes without a fade.
    fade->setCurrent(1);
    EXPECT_FALSE(fade->isFading());
    EXPECT_TRUE(second->isVisible());
    fade->setCurrent(0);
    EXPECT_FALSE(fade->isFading());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.repaint();

    // The new widget is live at once; the picture of the old one lies over it, fully opaque.
    fade->setCurrent(1);
    EXPECT_TRUE(fade->isFading());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(fade->outgoingOpacity(), 1.0);
    const QImage fading = fade->grab().toImage();
    for (const QPoint at : { QPoint(0, 0), QPoint(5, 5), QPoint(fade->width() - 1, fade->height() - 1) })
        EXPECT_EQ(fading.pixelColor(at), QColor(255, 0, 0)) << at.x() << "," << at.y();
    EXPECT_EQ(second->graphicsEffect(), nullptr);

    fade->finish();
    EXPECT_FALSE(fade->isFading());
    EXPECT_EQ(fade->outgoingOpacity(), 0.0);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(fade->grab().toImage().pixelColor(5, 5), QColor(0, 0, 255));

    // Out of sight the choice changes without a fade, and once shown again only after the
    // window has drawn it.
    host.hide();
    fade->setCurrent(0);
    EXPECT_FALSE(fade->isFading());
    EXPECT_TRUE(first->isVisibleTo(&host));
    EXPECT_FALSE(second->isVisibleTo(&host));
    host.show();
    fade->setCurrent(1);
    EXPECT_FALSE(fade->isFading());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QCoreApplication::processEvents();
    host.repaint();
    fade->setCurrent(0);
    EXPECT_TRUE(fade->isFading());
}

// The picture comes from the pixels the window last drew. Rendering the window again would first
// lay out a part built out of sight (Qt delivers all that hidden widgets owe before any render).
TEST(IndicatorsTest, CrossFadeTakesItsPictureFromWhatTheWindowDrewWithoutRenderingIt)
{
    class Counting final : public QWidget {
    public:
        using QWidget::QWidget;
        int resizes = 0;

    protected:
        void resizeEvent(QResizeEvent*) override { ++resizes; }
    };
    QWidget host;
    host.resize(200, 100);
    host.setAutoFillBackground(true);
    host.setPalette(QPalette(QColor(0, 255, 0)));
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(20, 10, 0, 0);
    auto* fade = new CrossFade(new QLabel(QStringLiteral("first")), new QLabel(QStringLiteral("second")), 200);
    layout->addWidget(fade);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.repaint();
    const QRect area(fade->mapTo(&host, QPoint(0, 0)), fade->size());
    const QImage shown = host.grab(area).toImage();
    auto* outOfSight = new Counting(&host);
    outOfSight->hide();
    outOfSight->setGeometry(0, 0, 50, 50);

    fade->setCurrent(1);
    ASSERT_TRUE(fade->isFading());
    EXPECT_EQ(outOfSight->resizes, 0);
    EXPECT_EQ(host.grab(area).toImage(), shown);
}

TEST(IndicatorsTest, SeparatorIsAThinRuleInItsBox)
{
    SeparatorLine line(32);
    EXPECT_EQ(line.height(), 32);
    EXPECT_EQ(line.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

TEST(IndicatorsTest, DecorativePicturesAreHiddenFromAssistiveTechnology)
{
    QWidget window;
    auto* picture = new QWidget(&window);
    auto* control = new QWidget(&window);
    markDecorative(picture);
    window.show();
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(picture);
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->state().invisible);
    EXPECT_TRUE(hidden->text(QAccessible::Name).isEmpty());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->state().invisible);
}

} // namespace
} // namespace quorvel

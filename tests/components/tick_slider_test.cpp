// The tick slider: real values in steps, the keyboard and the mouse, the value tooltip while
// dragging, the double click and the vertical form.
#include "components/tick_slider.h"
#include "providers/theme_provider.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Drives a TickSlider with real values, keys and mouse events and reads the result back through
// realValue(), its signals and its accessible description. Each test builds its own theme and
// slider and sets the range before the value, because the range decides which steps exist. Tests
// that use mouse positions also fix the size and wait for the window, since the pixel coordinates
// depend on both.
TEST(TickSliderTest, ValuesSnapToStepsInsideTheRange)
{
    ThemeProvider theme;
    TickSlider slider(theme, Qt::Horizontal);
    struct Case {
        double minimum, maximum, step;
        double set;
        double expected;
    };
    // The nearest step counted from the minimum wins: 62 lies 4.4 steps above 40 and gives 60, 63
    // lies 4.6 steps above and gives 65.
    const Case cases[] = {
        { 40, 80, 5, 62, 60 },
        { 40, 80, 5, 63, 65 },
        { 40, 80, 5, 200, 80 },
        { 40, 80, 5, -3, 40 },
        { 0.0, 2.0, 0.1, 1.26, 1.3 },
        { 0.0, 2.0, 0.1, 2.0, 2.0 },      // the last tenth is not lost to rounding
        { 40, 82, 5, 82, 80 },            // a maximum between steps is lowered to the last step
    };
    for (const Case& c : cases) {
        slider.setRealRange(c.minimum, c.maximum, c.step);
        slider.setRealValue(c.set);
        EXPECT_NEAR(slider.realValue(), c.expected, 1e-9) << c.minimum << ".." << c.maximum << " set " << c.set;
    }
    // Depends on the last row of the table: 40 to 82 holds only 8 whole steps of 5, so the maximum
    // reads 80.
    EXPECT_NEAR(slider.maximumValue(), 80, 1e-9);
}

TEST(TickSliderTest, ArrowKeysMoveOneStepAndReportTheRealValue)
{
    ThemeProvider theme;
    TickSlider slider(theme, Qt::Horizontal);
    slider.setRealRange(0.0, 1.0, 0.1);
    slider.setRealValue(0.5);
    slider.show();
    // Created after the initial value is set, so only the key presses are counted.
    QSignalSpy changed(&slider, &TickSlider::realValueChanged);
    QTest::keyClick(&slider, Qt::Key_Right);
    QTest::keyClick(&slider, Qt::Key_Right);
    QTest::keyClick(&slider, Qt::Key_Left);
    ASSERT_EQ(changed.count(), 3);
    // The value goes 0.5, 0.6, 0.7 and back to 0.6, and the last signal carries that end value.
    EXPECT_NEAR(changed.last().first().toDouble(), 0.6, 1e-9);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&slider)->role(), QAccessible::Slider);
    EXPECT_EQ(slider.accessibleDescription(), "0.6");
}

TEST(TickSliderTest, DraggingShowsTheValueTooltipUntilRelease)
{
    ThemeProvider theme;
    TickSlider slider(theme, Qt::Horizontal);
    slider.setRealRange(40, 80, 5);
    slider.setMajorTicks(2, true);
    slider.setLabelFormatter([](double value) { return QString::number(int(value)) + QStringLiteral(" bpm"); });
    slider.resize(400, slider.sizeHint().height());
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));

    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(slider.width() - 2, 16));
    EXPECT_TRUE(slider.isShowingValueTooltip());
    EXPECT_EQ(slider.realValue(), 80);
    // The middle of the width is half of 40 to 80, four of the eight steps.
    QTest::mouseMove(&slider, QPoint(slider.width() / 2, 16));
    EXPECT_EQ(slider.realValue(), 60);
    EXPECT_EQ(slider.valueText(slider.realValue()), "60 bpm");
    // The release brings its own position without a move before it, and the value must still
    // follow to the left end.
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(2, 16));
    EXPECT_FALSE(slider.isShowingValueTooltip());
    EXPECT_EQ(slider.realValue(), 40);

    QSignalSpy doubled(&slider, &TickSlider::doubleClicked);
    QTest::mouseDClick(&slider, Qt::LeftButton, {}, QPoint(slider.width() / 2, 16));
    EXPECT_EQ(doubled.count(), 1);
}

TEST(TickSliderTest, VerticalSliderGrowsUpwards)
{
    ThemeProvider theme;
    TickSlider slider(theme, Qt::Vertical);
    // Multiples of 0.25 are exact in binary, so the checks below can compare without a tolerance.
    slider.setRealRange(0.0, 1.0, 0.25);
    slider.resize(slider.sizeHint().width(), 300);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    // Widget y grows downwards, so y = 2 is the top edge and must give the maximum.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(16, 2));
    EXPECT_EQ(slider.realValue(), 1.0);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(16, slider.height() - 2));
    EXPECT_EQ(slider.realValue(), 0.0);
    QTest::keyClick(&slider, Qt::Key_Up);
    EXPECT_EQ(slider.realValue(), 0.25);
}

} // namespace
} // namespace quorvel

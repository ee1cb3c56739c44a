// The order Tab goes through a window's areas: the stops of several areas found in one walk are
// those each area gives on its own, in the order Tab reaches them from the area, and a chain
// laid out from them is followed; the watch that tells when to lay it out again.
#include "components/tab_chain.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(TabChain, TheStopsOfManyAreasAreThoseOfEachInTurn)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QList<QWidget*> areas;
    QList<QPushButton*> buttons;
    for (int a = 0; a < 3; ++a) {
        auto* area = new QWidget;
        auto* inner = new QVBoxLayout(area);
        for (int b = 0; b < 3; ++b) {
            auto* button = new QPushButton(QStringLiteral("%1.%2").arg(a).arg(b));
            inner->addWidget(button);
            buttons << button;
        }
        layout->addWidget(area);
        areas << area;
    }
    // Made later, as a new section's tempo chips are: last in the window's order, yet inside
    // the first area; and an area nested in another.
    auto* late = new QPushButton(QStringLiteral("late"), areas[0]);
    areas[0]->layout()->addWidget(late);
    auto* nested = new QWidget(areas[1]);
    areas[1]->layout()->addWidget(nested);
    auto* deep = new QPushButton(QStringLiteral("deep"), nested);
    // Tab from the middle of an area round to its start.
    QWidget::setTabOrder(buttons[4], buttons[3]);

    const QList<QWidget*> cases[] = { areas, { areas[2], areas[0] }, { areas[1], nested }, { nested } };
    for (const QList<QWidget*>& chosen : cases) {
        QList<QWidget*> each;
        for (QWidget* area : chosen)
            each << tabStopsIn(area);
        EXPECT_EQ(tabStopsIn(chosen), each) << chosen.size();
    }
    EXPECT_TRUE(tabStopsIn(QList<QWidget*> {}).isEmpty());
    EXPECT_TRUE(tabStopsIn(areas[0]).contains(late));
    EXPECT_TRUE(tabStopsIn(QList<QWidget*> { areas[1] }).contains(deep));

    // Laid out in area order, Tab then goes the same way.
    const QList<QWidget*> stops = tabStopsIn(areas);
    setTabChain(stops);
    EXPECT_EQ(tabStopsIn(areas), stops);
    EXPECT_EQ(stops.first()->nextInFocusChain(), stops[1]);
}

// A screen lays out its Tab order again only when widgets were made or removed under it.
TEST(TabChain, TheWatchTellsOfWidgetsMadeOrRemovedUnderItsRootOnly)
{
    QWidget window;
    auto* root = new QWidget(&window);
    auto* inner = new QWidget(root);
    auto* elsewhere = new QWidget(&window);
    TabChainWatch watch(root);
    EXPECT_TRUE(watch.takeChanged()) << "at first";
    EXPECT_FALSE(watch.takeChanged());

    auto* made = new QPushButton(inner);
    EXPECT_TRUE(watch.takeChanged()) << "a widget made two levels down";
    new QPushButton(elsewhere);
    new QObject(inner);
    EXPECT_FALSE(watch.takeChanged()) << "a widget elsewhere, or an object that is no widget";
    delete made;
    EXPECT_TRUE(watch.takeChanged()) << "a widget removed";
}

} // namespace
} // namespace quorvel

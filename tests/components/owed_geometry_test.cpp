// Widgets built out of sight get their move and resize events ahead of the window's next paint,
// not inside the first render of anything in the window.
#include "components/owed_geometry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

class Counting final : public QWidget {
public:
    using QWidget::QWidget;

    int resizes = 0;
    QSize lastSize;
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        ++resizes;
        lastSize = event->size();
        if (onResize)
            onResize();
    }
};

// Runs the turns the watcher has posted, as the event loop would before it paints.
void runTurns(const OwedGeometry& owed)
{
    for (int i = 0; i < 100 && owed.owes(); ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

TEST(OwedGeometryTest, AScreenBuiltOutOfSightIsLaidOutBeforeAnyRenderNeedsIt)
{
    struct Case {
        const char* name;
        bool watched;
    };
    for (const Case c : { Case { "watched", true }, Case { "not watched", false } }) {
        QWidget root;
        root.resize(400, 300);
        auto* visible = new QWidget(&root);
        visible->setGeometry(0, 0, 400, 300);
        OwedGeometry* owed = c.watched ? new OwedGeometry(&root) : nullptr;
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root)) << c.name;

        // A screen built and sized while hidden: Qt holds its events back until it is shown.
        auto* screen = new QWidget(&root);
        screen->hide();
        auto* layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* row = new Counting;
        layout->addWidget(row);
        screen->setGeometry(0, 0, 400, 300);
        EXPECT_EQ(row->resizes, 0) << c.name;

        if (owed) {
            EXPECT_TRUE(owed->owes());
            runTurns(*owed);
            EXPECT_FALSE(owed->owes());
            EXPECT_FALSE(screen->isVisible());
        }
        const int before = row->resizes;
        // Any render of a shown widget first delivers what the whole window owes.
        (void)visible->grab();
        const bool laidOutInRender = row->resizes > before;
        EXPECT_EQ(laidOutInRender, !c.watched) << c.name;
        EXPECT_GT(row->resizes, 0) << c.name;
    }
}

TEST(OwedGeometryTest, ALaterRowAndARowRemovedOnTheWayAreHandled)
{
    QWidget root;
    root.resize(300, 200);
    OwedGeometry owed(&root);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    runTurns(owed);

    // Rows added under a hidden part long after the window was shown; the first one's handler
    // deletes the second before its turn comes.
    auto* part = new QWidget(&root);
    part->hide();
    part->setGeometry(0, 0, 300, 200);
    auto* first = new Counting(part);
    QPointer<Counting> second = new Counting(part);
    auto* third = new Counting(part);
    for (Counting* row : { first, second.data(), third })
        row->setGeometry(0, 0, 300, 40);
    first->onResize = [&second] { delete second; };
    runTurns(owed);
    EXPECT_FALSE(owed.owes());
    EXPECT_EQ(first->resizes, 1);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(third->resizes, 1);
    EXPECT_EQ(third->lastSize, QSize(300, 40));
}

} // namespace
} // namespace quorvel

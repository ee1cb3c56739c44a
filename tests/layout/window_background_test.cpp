// The picture behind the screens: a first paint waits for the copy at its size, and after a
// resize the copy for the new size replaces the stretched old one once it is made on the pool.
#include "layout/window_background.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

QImage drawn(WindowBackground& background, const QSize& size, bool tablet)
{
    QImage target(size, QImage::Format_RGB32);
    target.fill(Qt::magenta);
    QPainter painter(&target);
    background.draw(painter, size, 1.0, tablet);
    return target;
}

TEST(WindowBackground, AFirstPaintWaitsAndAResizeIsRedrawnOnThePool)
{
    QWidget window;
    const QColor fill(0x12, 0x12, 0x12);
    WindowBackground background(window, fill, true);
    const QSize first(1000, 700);
    background.prepare(first, 1.0, false);
    EXPECT_EQ(drawn(background, first, false), WindowBackground::render(first, 1.0, false, true, fill));

    // Wider: at once a picture over the whole window (the old copy stretched), and soon the
    // exact one.
    const QSize wider(1300, 700);
    background.prepare(wider, 1.0, false);
    const QImage meanwhile = drawn(background, wider, false);
    EXPECT_NE(meanwhile.pixel(1299, 350), QColor(Qt::magenta).rgb());
    const QImage exact = WindowBackground::render(wider, 1.0, false, true, fill);
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn(background, wider, false) == exact; }, 10000));

    // The tablet form is another picture, made at once for its first paint.
    const QSize narrow(900, 700);
    EXPECT_EQ(drawn(background, narrow, true), WindowBackground::render(narrow, 1.0, true, true, fill));
    EXPECT_NE(WindowBackground::render(narrow, 1.0, true, true, fill), WindowBackground::render(narrow, 1.0, false, true, fill));
}

} // namespace
} // namespace quorvel

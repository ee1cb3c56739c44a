#include "app/window_placement.h"

#include "platform/preference_store.h"

#include <QStringList>

#include <algorithm>

namespace quorvel {

namespace {

const QString placementKey = QStringLiteral("window/geometry");
const QString maximisedKey = QStringLiteral("window/maximised");
const QString frameKey = QStringLiteral("window/frame");

// "x y width height" and "left top right bottom": whole numbers, a hand-edited value that is not
// four of them is nothing.
std::optional<std::array<int, 4>> readFour(const PreferenceStore& preferences, const QString& key)
{
    const std::optional<QString> text = preferences.getText(key);
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> values {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[std::size_t(i)] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return values;
}

QString four(int a, int b, int c, int d)
{
    return QStringLiteral("%1 %2 %3 %4").arg(a).arg(b).arg(c).arg(d);
}

} // namespace

std::optional<WindowPlacement> readWindowPlacement(const PreferenceStore& preferences)
{
    const auto geometry = readFour(preferences, placementKey);
    if (!geometry || (*geometry)[2] <= 0 || (*geometry)[3] <= 0)
        return std::nullopt;
    WindowPlacement placement;
    placement.normalGeometry = QRect((*geometry)[0], (*geometry)[1], (*geometry)[2], (*geometry)[3]);
    placement.maximised = preferences.getBool(maximisedKey).value_or(false);
    if (const auto frame = readFour(preferences, frameKey)) {
        const auto& [left, top, right, bottom] = *frame;
        // A frame of a hundred pixels is no window manager's; it would shrink the window for nothing.
        if (std::min({ left, top, right, bottom }) >= 0 && std::max({ left, top, right, bottom }) <= 100)
            placement.frame = QMargins(left, top, right, bottom);
    }
    return placement;
}

void writeWindowPlacement(PreferenceStore& preferences, const WindowPlacement& placement)
{
    const QRect& r = placement.normalGeometry;
    preferences.setText(placementKey, four(r.x(), r.y(), r.width(), r.height()));
    preferences.setBool(maximisedKey, placement.maximised);
    const QMargins& f = placement.frame;
    preferences.setText(frameKey, four(f.left(), f.top(), f.right(), f.bottom()));
    preferences.sync();
}

QRect fitWindow(const std::optional<QRect>& wanted, QSize initialSize, const QMargins& frame, const QRect& available,
                QSize minimum)
{
    const QSize room = available.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
    const QSize size = (wanted ? wanted->size() : initialSize).boundedTo(room).expandedTo(minimum.boundedTo(room));
    QRect outer(QPoint(), size.grownBy(frame));
    if (wanted)
        outer.moveTopLeft(wanted->topLeft() - QPoint(frame.left(), frame.top()));
    else
        outer.moveCenter(available.center());
    // Into the area: the right and bottom edges first, so that a frame larger than the area
    // keeps its title bar on the screen.
    outer.moveRight(std::min(outer.right(), available.right()));
    outer.moveBottom(std::min(outer.bottom(), available.bottom()));
    outer.moveLeft(std::max(outer.left(), available.left()));
    outer.moveTop(std::max(outer.top(), available.top()));
    return outer.marginsRemoved(frame);
}

} // namespace quorvel

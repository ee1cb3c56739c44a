/*
 * Wraps text and answers repeated height queries from a per-width cache, which a new text, font,
 * style or contents rectangle empties.
 */
#include "components/wrapping_label.h"

#include <QEvent>

namespace quorvel {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const
{
    // QLabel::setText is not virtual, so a new text is noticed here by comparison, before a height
    // of the old text can be returned.
    if (text() != _measuredText) {
        _heights.clear();
        _measuredText = text();
    }
    const auto known = _heights.constFind(width);
    if (known != _heights.constEnd())
        return *known;
    const int height = QLabel::heightForWidth(width);
    _heights.insert(width, height);
    return height;
}

void WrappingLabel::changeEvent(QEvent* event)
{
    // What the height depends on besides the text.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::ContentsRectChange)
        _heights.clear();
    QLabel::changeEvent(event);
}

} // namespace quorvel

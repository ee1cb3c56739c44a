/*
 * A checkable pill that paints itself in the colours of its kind while checked and in greys
 * otherwise. The checked state is the only record of the selection: setSelected writes it,
 * isSelected and paintEvent read it, and Qt's automatic exclusion clears the other button under
 * the same parent.
 */
#include "components/sessions/session_type_button.h"

#include "components/sessions/session_type_colors.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QPainter>

namespace quorvel {

namespace {

const QColor idleBackground = KitColors::zinc800;
const QColor idleBorder = KitColors::zinc700;
const QColor idleText = KitColors::zinc400;
constexpr int paddingX = 16;
constexpr int paddingY = 8;

} // namespace

SessionTypeButton::SessionTypeButton(SessionType type, QWidget* parent)
    : KitButton(parent)
    , _type(type)
{
    setObjectName(QStringLiteral("sessionTypeButton_") + sessionTypeName(type));
    setText(sessionTypeName(type).toLower());
    setAccessibleName(sessionTypeDisplayName(type) + QStringLiteral(" session"));
    setFont(textFont(14, QFont::Medium));
    setFocusPolicy(Qt::StrongFocus);
    // The two kinds are a radio pair for assistive technology and the arrow keys: checking one
    // unchecks the other, and a press on the selected kind keeps it selected.
    setCheckable(true);
    setAutoExclusive(true);
    // The press runs through setSelected as well, so it repaints the pill in the same way as a
    // selection made by code.
    connect(this, &QAbstractButton::clicked, this, [this] { setSelected(true); });
}

void SessionTypeButton::setSelected(bool selected)
{
    // Qt does not let the checked button of an exclusive set be unchecked directly. To move the
    // selection, call this with true on the other button; false on the selected one changes
    // nothing.
    setChecked(selected);
    update();
}

QSize SessionTypeButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A label 60 wide and 17 high gives a pill of 92 × 33.
    return { metrics.horizontalAdvance(text()) + 2 * paddingX, metrics.height() + 2 * paddingY };
}

void SessionTypeButton::paintEvent(QPaintEvent*)
{
    const SessionTypeColors colors = sessionTypeColors(_type);
    const bool selected = isChecked();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    // A radius above half the height would distort the ends, so a low pill gets full half circles
    // instead.
    const qreal radius = std::min<qreal>(BorderRad::large, pill.height() / 2.0);
    painter.setBrush(selected ? colors.selectedBackground : idleBackground);
    const QColor border = selected ? withAlpha(colors.accent, 0.3) : idleBorder;
    // Keyboard focus replaces the outline with a thicker one in the accent colour, also on a pill
    // that is not selected.
    painter.setPen(QPen(focusRingShown() ? colors.accent : border, focusRingShown() ? 2.0 : 1.0));
    painter.drawRoundedRect(pill, radius, radius);
    painter.setPen(selected ? colors.accent : idleText);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quorvel

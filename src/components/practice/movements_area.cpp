/*
 * Shows the playlist's movements as pill-shaped buttons that wrap into centred rows.
 * MovementButtons decides when buttons are needed and calls back here for each one; the callback
 * makes a MovementButton and puts it in the flow layout. A change reported by the PlaybackWatch
 * runs follow(), which moves the check, and the button paints its highlight from that check.
 */
#include "components/practice/movements_area.h"

#include "actions/practice/playback_watch.h"
#include "actions/practice/practice_presenter.h"
#include "components/flow_layout.h"
#include "components/kit_button.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QPainter>

namespace quorvel {

namespace {

class MovementButton final : public KitButton {
public:
    MovementButton(const ThemeProvider& theme, const QString& title)
        : _theme(theme)
    {
        setText(title);
        setAccessibleName(title);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setFont(textFont(14, QFont::Bold));
    }
    // Adds 20 pixels on either side of the title: one that is 90 pixels wide asks for 130 by 40.
    QSize sizeHint() const override { return { fontMetrics().horizontalAdvance(text()) + 40, 40 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = _theme.themeData();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(withAlpha(Qt::white, isChecked() ? 0.0 : 0.18), 1));
        painter.setBrush(isChecked() ? theme.highlight : (isHovered() ? withAlpha(Qt::white, 0.08) : withAlpha(theme.surface, 0.8)));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        if (focusRingShown()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(withAlpha(Qt::white, 0.7), 1, Qt::DotLine));
            // Inset and radius both shrink by 3, which keeps the ring parallel to the pill: at a
            // height of 40 the box is 38 with radius 19, the ring 32 with radius 16.
            painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), box.height() / 2 - 3, box.height() / 2 - 3);
        }
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(box, Qt::AlignCenter, text());
    }
    // Left empty so that a click does not toggle the check; follow() sets it from the current
    // movement.
    void nextCheckState() override { }

private:
    const ThemeProvider& _theme;
};

} // namespace

MovementsArea::MovementsArea(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
    , _flow(new FlowLayout(this))
    , _movements(practice.playlist(), this, [this](const SessionMovement& movement) {
        // The callback needs _flow, which the header declares before _movements and which is
        // therefore set first.
        auto* button = new MovementButton(_theme, movement.title);
        button->setObjectName(QStringLiteral("movementButton_") + movement.movementKey);
        _flow->addWidget(button);
        return button;
    })
{
    setObjectName(QStringLiteral("movementsArea"));
    _flow->setItemSpacing(32);
    _flow->setLineSpacing(12);
    _flow->setLineAlignment(Qt::AlignHCenter);
    connect(&practice.watch(), &PlaybackWatch::changed, this, [this] { _movements.follow(); });
    _movements.follow();
}

} // namespace quorvel

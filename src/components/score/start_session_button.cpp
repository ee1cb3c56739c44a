/*
 * Draws a pill-shaped button whose label, colour and enabled state all follow from one computed
 * target. refresh() works out the target from the playlist and the open score, then updates only
 * what differs. The class listens to no provider itself, so its owner has to call refresh() after
 * either changes. A press does not use the stored target: it hands the providers as they are at
 * that moment to the start action.
 */
#include "components/score/start_session_button.h"

#include "components/app_context.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QLoggingCategory>
#include <QPainter>

namespace quorvel {

namespace {

Q_LOGGING_CATEGORY(lcStart, "quorvel.score.start")

const QColor otherScoreColor = KitColors::orange900; // orange 900

} // namespace

StartSessionButton::StartSessionButton(AppContext& context, QWidget* parent)
    : KitButton(parent)
    , _context(context)
{
    setObjectName(QStringLiteral("startSessionButton"));
    setFont(textFont(14, QFont::Medium, 0.5));
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &StartSessionButton::_start);
    refresh();
}

void StartSessionButton::setTablet(bool tablet)
{
    _tablet = tablet;
    refresh();
}

// The fill before any hover or press tint; with no target it is the theme's primary colour.
QColor StartSessionButton::faceColor() const
{
    switch (_target) {
    case StartSessionTarget::openScore:
        return greenColor;
    case StartSessionTarget::playlistScore:
        return otherScoreColor;
    case StartSessionTarget::none:
        break;
    }
    return _context.theme.themeData().primary;
}

void StartSessionButton::refresh()
{
    const PlaylistProvider& playlist = _context.playlist;
    const StartSessionTarget before = _target;
    _target = startSessionTarget(playlist, _context.score);
    QString label;
    QString tooltip;
    switch (_target) {
    case StartSessionTarget::none:
        label = QStringLiteral("Playlist Empty");
        break;
    case StartSessionTarget::openScore:
        label = _tablet ? QStringLiteral("Start") : QStringLiteral("Start Session");
        break;
    case StartSessionTarget::playlistScore:
        label = QStringLiteral("Start Other Score");
        if (const std::optional<Score>& other = playlist.playlist().currentScore())
            tooltip = QStringLiteral("The playlist holds movements of %1 - %2: this starts them")
                          .arg(other->composer, other->shortTitle);
        break;
    }
    // Text and accessible name are set only on a real change, which spares needless layout and
    // accessibility events on frequent calls.
    const bool relabelled = label != text();
    if (relabelled) {
        setText(label);
        setAccessibleName(label);
    }
    if (tooltip != toolTip()) {
        setToolTip(tooltip);
        setAccessibleDescription(tooltip);
    }
    // Nothing ticked: nothing to start, and nothing for the keyboard to reach.
    setEnabled(_target != StartSessionTarget::none);
    double opacity = 1.0;
    if (_tablet) {
        // With no movement shown the button is faint too, at 0.4.
        const Movement* shown = _context.score.currentMovement();
        opacity = shown && playlist.playlist().containsMovement(shown->key) ? 1.0 : 0.4;
    }
    // The exact comparison of doubles holds because _opacity is only ever given the literals 1.0
    // and 0.4. A tooltip change alone needs no repaint.
    const bool changed = relabelled || before != _target || opacity != _opacity;
    _opacity = opacity;
    // sizeHint() is measured from the text, so a new label has to be announced to the layout.
    if (relabelled)
        updateGeometry();
    if (changed)
        update();
}

// A failed start is only logged; the button shows nothing of it.
void StartSessionButton::_start()
{
    const Result<void> started = startSessionFromScore(_context.playlist, _context.score, _context.navigation);
    if (!started)
        qCInfo(lcStart).noquote() << "start button:" << started.error();
}

QSize StartSessionButton::sizeHint() const
{
    // The text is drawn centred, so the 40 extra pixels leave 20 on each side.
    return { fontMetrics().horizontalAdvance(text()) + 40, 36 };
}

void StartSessionButton::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = _context.theme.themeData();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_opacity);
    // The half pixel inset puts the one pixel outline on whole pixels. At the hinted height of 36
    // the face is 35 high and the radius 17.5, which makes the ends half circles.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = face.height() / 2;
    QColor fill = faceColor();
    // Pressed is tested first, so a pressed button is less bright (105) than a merely hovered one
    // (118).
    if (isEnabled() && (isHovered() || isDown()))
        fill = fill.lighter(isDown() ? 105 : 118);
    painter.setPen(_target == StartSessionTarget::none ? QPen(withAlpha(theme.onSurface, 0.25), 1) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(face, radius, radius);
    if (focusRingShown()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(theme.onSurface, 0.9), 2));
        // The radius shrinks by the same 1.5 as the rectangle, which keeps the ring parallel to
        // the edge.
        painter.drawRoundedRect(face.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
    }
    painter.setPen(_target == StartSessionTarget::none ? withAlpha(theme.onSurface, 0.7) : KitColors::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quorvel

/*
 * Draws a check box as a track with a sliding thumb. Toggling starts a 150 ms animation that moves
 * _position between 0.0 and 1.0, and paintEvent takes both the thumb's place and the blended
 * colours from that one number. Keys, clicks and the checked state stay with QCheckBox. sizeHint
 * and paintEvent work out the switch's width by the same formula, so a change to one must be made
 * in the other.
 */
#include "components/toggle_switch.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QPainter>
#include <QVariantAnimation>

namespace quorvel {

namespace {

constexpr qreal trackWidth = 36;
constexpr qreal trackHeight = 14;
constexpr qreal thumbDiameter = 20;
constexpr int switchLabelPixels = 14;

} // namespace

ToggleSwitch::ToggleSwitch(const ThemeProvider& theme, const QString& label, QWidget* parent)
    : QCheckBox(label, parent)
    , _theme(theme)
    , _slide(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setFont(textFont(switchLabelPixels));
    _slide->setDuration(150);
    // This curve stays between its start and end values. One that overshoots could push the blend
    // factor in paintEvent outside 0 to 1 and give colour parts out of range.
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _position = value.toReal();
        update();
    });
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        _slide->stop();
        // The slide starts from where the thumb is now, so a second toggle at 0.4 turns back from
        // 0.4 instead of jumping to an end first.
        _slide->setStartValue(_position);
        _slide->setEndValue(on ? 1.0 : 0.0);
        _slide->start();
    });
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void ToggleSwitch::setScale(double scale)
{
    _scale = scale;
    updateGeometry();
    update();
}

void ToggleSwitch::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == _opacity)
        return;
    _opacity = opacity;
    update();
}

void ToggleSwitch::setActiveColor(const QColor& color)
{
    if (color == _activeColor)
        return;
    _activeColor = color;
    update();
}

void ToggleSwitch::setLabelFirst(bool first, int gap)
{
    _labelFirst = first;
    _labelGap = gap;
    updateGeometry();
    update();
}

void ToggleSwitch::finishAnimation()
{
    // Stopped first, since a running animation would overwrite the position on its next tick.
    _slide->stop();
    _position = isChecked() ? 1.0 : 0.0;
    update();
}

QSizeF ToggleSwitch::_trackSize() const
{
    return { trackWidth * _scale, trackHeight * _scale };
}

qreal ToggleSwitch::_thumbDiameter() const
{
    return thumbDiameter * _scale;
}

QSize ToggleSwitch::sizeHint() const
{
    const qreal knob = _thumbDiameter();
    // At scale 1.0 this is 36 + 20 * 0.3 = 42: the track with 3 spare pixels at both ends. An
    // empty label adds neither text width nor gap.
    const int switchWidth = int(std::ceil(_trackSize().width() + knob * 0.3));
    const int height = int(std::ceil(std::max<qreal>(knob + 8, fontMetrics().height() + 4)));
    const int label = text().isEmpty() ? 0 : _labelGap + fontMetrics().horizontalAdvance(text());
    return { switchWidth + label, height };
}

bool ToggleSwitch::hitButton(const QPoint& pos) const
{
    // The whole widget takes clicks, label and blank space included; the check box's own test asks
    // the style for an area that knows nothing of the switch painted here.
    return rect().contains(pos);
}

void ToggleSwitch::enterEvent(QEnterEvent* event)
{
    _hovered = true;
    update();
    QCheckBox::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent* event)
{
    _hovered = false;
    update();
    QCheckBox::leaveEvent(event);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = _theme.themeData();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_opacity * (isEnabled() ? 1.0 : 0.38));

    const QColor active = _activeColor.isValid() ? _activeColor : theme.highlight;
    const QSizeF track = _trackSize();
    const qreal knob = _thumbDiameter();
    // The switch sits at the left, or at the right end when the label comes first.
    const qreal switchWidth = std::ceil(track.width() + knob * 0.3);
    // At scale 1.0, with the label first in a widget 100 wide, the track runs from 100 - 42 + 3 =
    // 61 to 97; otherwise it runs from 3 to 39.
    const qreal left = _labelFirst ? width() - switchWidth + knob * 0.15 : knob * 0.15;
    const QRectF trackRect(left, (height() - track.height()) / 2.0, track.width(), track.height());

    // The track blends from grey to the active colour as the thumb travels.
    const QColor offTrack = withAlpha(theme.onSurface, 0.30);
    const QColor onTrack = withAlpha(active.lighter(130), 0.55);
    auto blend = [](const QColor& a, const QColor& b, qreal t) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(blend(offTrack, onTrack, _position));
    painter.drawRoundedRect(trackRect, track.height() / 2.0, track.height() / 2.0);

    // The thumb stays within the track: at scale 1.0 it travels 36 - 20 = 16, its centre going
    // from 10 to 26 pixels past the track's left end.
    const qreal travel = track.width() - knob;
    const QPointF centre(trackRect.left() + knob / 2.0 + travel * _position, trackRect.center().y());
    if (_hovered || hasFocus()) {
        painter.setBrush(withAlpha(_position > 0.5 ? active.lighter(150) : theme.onSurface, hasFocus() ? 0.18 : 0.10));
        painter.drawEllipse(centre, knob * 0.95, knob * 0.95);
    }
    // A soft shadow under the thumb, as a raised control has.
    painter.setBrush(atAlpha(KitColors::black, 70));
    painter.drawEllipse(centre + QPointF(0, 1), knob / 2.0, knob / 2.0);
    painter.setBrush(blend(KitColors::grey50, active.lighter(160), _position));
    painter.drawEllipse(centre, knob / 2.0, knob / 2.0);

    if (!text().isEmpty()) {
        painter.setPen(theme.onSurface);
        painter.setFont(font());
        if (_labelFirst) {
            const int textRight = int(std::floor(trackRect.left() - knob * 0.15)) - _labelGap;
            painter.drawText(QRect(0, 0, textRight, height()), Qt::AlignVCenter | Qt::AlignRight, text());
        } else {
            // At scale 1.0 with the default gap the text starts at 39 + 3 + 10 = 52, matching the
            // 42 + 10 that sizeHint puts before the text's width.
            const int textLeft = int(std::ceil(trackRect.right() + knob * 0.15)) + _labelGap;
            painter.drawText(QRect(textLeft, 0, width() - textLeft, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        }
    }
}

} // namespace quorvel

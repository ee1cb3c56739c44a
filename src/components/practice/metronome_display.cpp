/*
 * Draws the round play button from the display clock's current frame and passes a click to the
 * presenter as StartOrContinue. Each clock advance or playback change runs _refresh, which gathers
 * the clock and section dependent parts of the picture into a Look and asks for a repaint when it
 * differs from the last one. The Look and paintEvent are built on the same public queries, so
 * anything new that is painted from the frame needs a place in Look too, or its changes go
 * undrawn. Large text comes from a cache of pictures.
 */
#include "components/practice/metronome_display.h"

#include "actions/practice/practice_presenter.h"
#include "components/accessibility.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QPainter>

#include <cmath>

namespace quorvel {

namespace {

constexpr int beatPixels = 130;
constexpr int promptPixels = 96;
constexpr int noDataPixels = 20;
// The ball's centre stays this far inside the circle's edge at either side.
constexpr qreal ballInset = 6 + MetronomeDisplay::ballDiameter / 2.0;

} // namespace

MetronomeDisplay::MetronomeDisplay(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : KitButton(parent)
    , _theme(theme)
    , _practice(practice)
{
    setObjectName(QStringLiteral("metronomeDisplay"));
    setFocusPolicy(Qt::TabFocus);
    // The accessible name below reuses this text, so an action without a tooltip leaves both
    // empty.
    const QString tooltip = shortcutAction(PracticeIntent::StartOrContinue).tooltip.value_or(QString());
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    connect(this, &QAbstractButton::clicked, this, [this] { _practice.trigger(PracticeIntent::StartOrContinue); });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &MetronomeDisplay::_refresh);
    connect(&practice.clock(), &HeardClock::advanced, this, &MetronomeDisplay::_refresh);
    _refresh();
}

MetronomeDisplay::Content MetronomeDisplay::content() const
{
    const HeardClock::Frame& frame = _practice.clock().frame();
    // A count-in counts on the display too, whether or not the section has clicks of its own.
    if (frame.countInBeat > 0)
        return Content::beatNumber;
    // Tested after the count-in, which may run without beat data, and before running, so that the
    // cases below can count on a beat being there.
    if (!frame.beat)
        return Content::noData;
    if (frame.running)
        return Content::beatNumber;
    // A beat is known but not being followed: the transport decides whether the prompt offers a
    // pause or a start.
    return _practice.playlist().transport().isPlaying() ? Content::pausePrompt : Content::playPrompt;
}

int MetronomeDisplay::shownBeat() const
{
    const HeardClock::Frame& frame = _practice.clock().frame();
    if (frame.countInBeat > 0)
        return frame.countInBeat;
    // The 0 stands for no beat data; content() reports noData in that case, so the 0 isn't
    // painted.
    return frame.beat ? frame.beat->beat : 0;
}

QString MetronomeDisplay::contentText() const
{
    switch (content()) {
    case Content::noData:
        return QStringLiteral("No \nmetronome \ndata yet");
    case Content::beatNumber:
        return QString::number(shownBeat());
    case Content::playPrompt:
        return QStringLiteral("play");
    case Content::pausePrompt:
        return QStringLiteral("pause");
    }
    return QString();
}

std::optional<qreal> MetronomeDisplay::ballOffset() const
{
    const HeardClock::Frame& frame = _practice.clock().frame();
    if (!frame.beat)
        return std::nullopt;
    // The ball's travel to either side is 184 / 2 - (6 + 20 / 2) = 76 pixels. A frame value of 0.5
    // thus puts the centre 38 pixels right of the middle, and a negative value puts it to the
    // left.
    return frame.ball * (diameter / 2.0 - ballInset);
}

QColor MetronomeDisplay::ballColor() const
{
    const HeardClock::Frame& frame = _practice.clock().frame();
    // ballOffset() may still give a position here; the alpha of 0 is what makes paintEvent leave
    // the ball out.
    if (!frame.running)
        return Qt::transparent;
    return sectionStateColor(_practice.playlist().playlist().currentSectionState());
}

QColor MetronomeDisplay::borderColor() const
{
    const HeardClock::Frame& frame = _practice.clock().frame();
    // The count-in's own beat takes precedence over the section's, so the border lights on beat 1
    // of a count-in even if the frame has no beat. Outside a count-in the clock must be running: a
    // display resting on beat 1 stays unlit.
    const bool firstBeat = frame.countInBeat > 0 ? frame.countInBeat == 1 : frame.running && frame.beat && frame.beat->beat == 1;
    if (firstBeat)
        return sectionStateColor(_practice.playlist().playlist().currentSectionState());
    return withAlpha(Qt::white, 0.24);
}

double MetronomeDisplay::pulse() const
{
    return _practice.clock().frame().pulse;
}

MetronomeDisplay::Look MetronomeDisplay::_look() const
{
    Look look;
    look.content = content();
    // Held at 0 while no number is shown, so that a beat change hidden behind a prompt doesn't
    // count as a new look.
    look.beatNumber = look.content == Content::beatNumber ? shownBeat() : 0;
    look.border = borderColor();
    // Rounding to quarter pixels makes tiny moves compare equal: offsets of 38.0 and 38.1 both
    // give 152 and cause no repaint. Without a beat the field stays empty.
    if (const std::optional<qreal> offset = ballOffset())
        look.ballQuarterPixels = int(std::lround(*offset * 4));
    look.ball = ballColor();
    // The pulse shows only on the prompts; in 1/200 steps it moves smoothly enough.
    if (look.content != Content::beatNumber)
        look.pulseStep = int(std::lround(pulse() * 200));
    return look;
}

void MetronomeDisplay::_refresh()
{
    // Done ahead of the early return, because the transport's playing state isn't part of Look and
    // may change while the picture stays the same.
    setAccessiblePressed(this, _practice.playlist().transport().isPlaying());
    const Look look = _look();
    if (look == _painted)
        return;
    // While a beat plays only the ball moves, once per display frame: only where it was and
    // where it is now is drawn again, not the whole circle with its large beat number.
    Look moved = look;
    // Giving the new look the old ball position cancels out that one difference; if the two are
    // then equal, nothing but the position changed. Both positions must also exist, since a ball
    // that appears or vanishes has no second rectangle to unite with.
    moved.ballQuarterPixels = _painted.ballQuarterPixels;
    const bool onlyTheBallMoved = moved == _painted && look.ballQuarterPixels && _painted.ballQuarterPixels;
    // The old position is needed after _painted has been overwritten, to clear the ball from where
    // it was.
    const Look before = _painted;
    _painted = look;
    // A step from 152 to 160 quarter pixels moves the centre from 38 to 40 pixels, so the united
    // area is about 26 by 24 pixels instead of the whole widget.
    if (onlyTheBallMoved)
        update(_ballRect(*before.ballQuarterPixels).united(_ballRect(*look.ballQuarterPixels)));
    else
        update();
}

QRect MetronomeDisplay::_ballRect(int quarterPixels) const
{
    // A little wider than the ball, for its antialiased edge.
    const qreal reach = ballDiameter / 2.0 + 2.0;
    // In a widget 192 pixels wide, 152 quarter pixels give 96 + 38 = 134, and with a reach of 12
    // the rectangle runs from 122 to 146. toAlignedRect rounds outwards, so no part of the edge is
    // cut off.
    const QPointF at(width() / 2.0 + quarterPixels / 4.0, height() / 2.0);
    return QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

void MetronomeDisplay::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = _theme.themeData();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal radius = diameter / 2.0;
    const QRectF circle(centre.x() - radius, centre.y() - radius, diameter, diameter);

    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(theme.surface, 0.7));
    painter.drawEllipse(circle);
    if (isHovered() || isDown()) {
        painter.setBrush(withAlpha(Qt::white, isDown() ? 0.08 : 0.04));
        painter.drawEllipse(circle);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(borderColor(), 2));
    // The pen is 2 pixels wide and centred on its path, so moving the path in by 1 keeps the
    // border within the circle.
    painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    if (focusRingShown()) {
        painter.setPen(QPen(withAlpha(Qt::white, 0.6), 1.5, Qt::DotLine));
        painter.drawEllipse(circle.adjusted(-3, -3, 3, 3));
    }

    // The cached picture is opaque white; fading happens here through the painter's opacity. A
    // pulse step therefore reuses the same picture, and save and restore keep the opacity from
    // reaching the ball drawn later.
    const auto drawContent = [&](const QString& text, const QFont& font, qreal opacity) {
        painter.save();
        painter.setOpacity(opacity);
        painter.drawPixmap(circle.topLeft(), _contentPicture(text, font));
        painter.restore();
    };
    switch (content()) {
    case Content::noData:
        drawContent(contentText(), textFont(noDataPixels, QFont::Medium), pulse());
        break;
    case Content::beatNumber:
        drawContent(contentText(), textFont(beatPixels, QFont::Bold), 0.1);
        break;
    case Content::playPrompt:
    case Content::pausePrompt:
        // The prompts are drawn as icon glyphs; the words that contentText() gives for them aren't
        // painted.
        drawContent(iconText(content() == Content::pausePrompt ? Icons::pause : Icons::playArrow), iconFont(promptPixels),
                    pulse());
        break;
    }

    if (const std::optional<qreal> offset = ballOffset(); offset && ballColor().alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ballColor());
        painter.drawEllipse(QPointF(centre.x() + *offset, centre.y()), ballDiameter / 2.0, ballDiameter / 2.0);
    }
}

const QPixmap& MetronomeDisplay::_contentPicture(const QString& text, const QFont& font)
{
    const qreal ratio = devicePixelRatioF();
    // The ratio starts at 0.0, so the first call passes through here as well. Pictures made for
    // another ratio have the wrong number of pixels and are all dropped.
    if (ratio != _picturesRatio) {
        _contentPictures.clear();
        _picturesRatio = ratio;
    }
    // The font is part of the key because the same text in another size or weight is a different
    // picture.
    const QString key = font.key() + u'\n' + text;
    auto found = _contentPictures.find(key);
    if (found == _contentPictures.end()) {
        // Sized in device pixels: at a ratio of 1.5 the 184 pixel circle needs a picture 276
        // pixels square. Setting the ratio on it lets the drawing below keep using 184 as its
        // measure.
        QPixmap picture(QSize(diameter, diameter) * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::white);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, diameter, diameter), Qt::AlignCenter, text);
        // The painter has to finish before the pixmap is copied into the hash, as copying one that
        // is still being painted on costs a deep copy.
        painter.end();
        found = _contentPictures.insert(key, picture);
    }
    // The reference points into the hash and holds until the next insert or clear, so callers
    // should draw it at once and not keep it.
    return *found;
}

} // namespace quorvel

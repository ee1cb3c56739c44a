/*
 * Measures and paints a button made of a text, optional glyphs and an optional caption line. The
 * setters store a value and ask for a repaint, and those that change the wanted size also tell the
 * layout. sizeHint() and paintEvent() both build on _contentWidth() and _glyphPixels(), so a
 * change to the spacing in one must be matched in the other. Colours are looked up while painting
 * and not kept, which is why a theme change needs nothing but update().
 */
#include "components/score/choice_button.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QPainter>

namespace quorvel {

namespace {

constexpr int sidePadding = 12;
constexpr int glyphGap = 4;
constexpr int captionPixels = 12;
// The least height with a caption. paintEvent() spends 5 pixels above the text, the font height
// plus 4 on the text line and 4 at the bottom: with a font 17 high, 48 - 5 - 21 - 4 leaves 18 for
// the caption.
constexpr int captionHeight = 48;

QFont captionFont()
{
    return textFont(captionPixels);
}

} // namespace

ChoiceButton::ChoiceButton(const ThemeProvider& theme, const QString& text, int textPixels, QWidget* parent)
    : KitButton(parent)
    , _theme(theme)
{
    setText(text);
    setAccessibleName(text);
    setFont(textFont(textPixels, QFont::Medium, 0.3));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void ChoiceButton::setChosen(bool chosen)
{
    if (chosen == _chosen)
        return;
    _chosen = chosen;
    update();
}

void ChoiceButton::setLeadingGlyph(std::optional<Glyph> glyph)
{
    _leading = glyph;
    // A glyph widens the content that sizeHint() reports, so the layout has to ask again.
    updateGeometry();
    update();
}

void ChoiceButton::setTrailingGlyph(std::optional<Glyph> glyph)
{
    _trailing = glyph;
    updateGeometry();
    update();
}

void ChoiceButton::setOpacity(double opacity)
{
    _opacity = opacity;
    update();
}

void ChoiceButton::setTextAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

void ChoiceButton::setRestingFill(const QColor& color)
{
    _restingFill = color;
    update();
}

void ChoiceButton::setHeight(int pixels)
{
    _height = pixels;
    // The vertical size policy is Fixed, so the layout takes the height from the hint and must be
    // told that it changed.
    updateGeometry();
}

void ChoiceButton::setCaption(const QString& caption)
{
    if (caption == _caption)
        return;
    _caption = caption;
    updateGeometry();
    update();
}

int ChoiceButton::_shownHeight() const
{
    // A caption only ever raises the height: 32 becomes 48, while a height of 60 stays 60.
    return _caption.isEmpty() ? _height : std::max(_height, captionHeight);
}

int ChoiceButton::_glyphPixels() const
{
    // Glyphs follow the text font but never go below 14: a font 17 high gives 19, one 10 high
    // gives 14.
    return std::max(14, fontMetrics().height() + 2);
}

int ChoiceButton::_contentWidth() const
{
    // Only the leading glyph brings a gap. A text 50 wide with glyphs of 19 on both sides needs 50
    // + 23 + 19 = 92.
    int width = fontMetrics().horizontalAdvance(text());
    if (_leading)
        width += _glyphPixels() + glyphGap;
    if (_trailing)
        width += _glyphPixels();
    return width;
}

QSize ChoiceButton::sizeHint() const
{
    // A pixel of room each side: elidedText() at exactly the text's own width may cut it.
    const int caption = _caption.isEmpty() ? 0 : QFontMetrics(captionFont()).horizontalAdvance(_caption) + 2;
    // The wider of the two lines decides: content of 92 over a caption measured at 122 gives 122 +
    // 24 = 146.
    return { std::max(_contentWidth(), caption) + 2 * sidePadding, _shownHeight() };
}

QSize ChoiceButton::minimumSizeHint() const
{
    // Room for about three average letters, so a layout may squeeze the button well below its
    // text; paintEvent() then elides.
    return { 2 * sidePadding + fontMetrics().averageCharWidth() * 3, _shownHeight() };
}

void ChoiceButton::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = _theme.themeData();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_opacity);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Eight pixels at most, and half the height on a low button, where a larger radius would not
    // fit.
    const qreal radius = std::min<qreal>(8, face.height() / 2);
    painter.setPen(Qt::NoPen);
    // The chosen fill wins over the resting one. An invalid colour, the default, means no resting
    // fill.
    if (_chosen || _restingFill.isValid()) {
        painter.setBrush(_chosen ? theme.highlight : _restingFill);
        painter.drawRoundedRect(face, radius, radius);
    }
    if (isHovered() || isDown()) {
        // A translucent layer over whatever fill is there, stronger while pressed, so it works on
        // chosen and plain buttons alike.
        painter.setBrush(withAlpha(theme.onSurface, isDown() ? 0.16 : 0.08));
        painter.drawRoundedRect(face, radius, radius);
    }
    if (focusRingShown()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(theme.onSurface, 0.75), 1.5));
        // Inset by half the pen's 1.5 pixels, so the ring stays within the face.
        painter.drawRoundedRect(face.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }

    const int available = width() - 2 * sidePadding;
    // Capped at the room inside the padding; in a narrow button it is the text that gives way, not
    // the glyphs.
    const int content = std::min(_contentWidth(), available);
    // Centred example: width 200 leaves 176 available, and content of 92 starts at 12 + 42 = 54.
    int x = _alignment & Qt::AlignLeft ? sidePadding : sidePadding + std::max(0, (available - content) / 2);
    const int glyph = _glyphPixels();
    // With a caption the text takes the upper line and the caption the lower one.
    const int lineTop = _caption.isEmpty() ? 0 : 5;
    const int lineHeight = _caption.isEmpty() ? height() : fontMetrics().height() + 4;
    // Captures x by reference, so the same lambda draws the leading glyph and, once x has moved
    // on, the trailing one.
    auto drawGlyph = [&](const Glyph& g) {
        painter.save();
        // setOpacity() replaces the painter's value, so the button's own fade is multiplied in:
        // 0.5 with a glyph at 0.4 gives 0.2. The surrounding save and restore keep this from
        // reaching the text.
        painter.setOpacity(_opacity * g.opacity);
        painter.setPen(g.color.isValid() ? g.color : theme.onSurface);
        painter.setFont(iconFont(glyph));
        painter.drawText(QRect(x, lineTop, glyph, lineHeight), Qt::AlignCenter, iconText(g.icon));
        painter.restore();
    };
    if (_leading) {
        drawGlyph(*_leading);
        x += glyph + glyphGap;
    }
    // What the glyphs leave of the content: 92 - 23 - 19 = 50, exactly the text's width unless the
    // content was capped.
    const int textRoom = std::max(0, content - (_leading ? glyph + glyphGap : 0) - (_trailing ? glyph : 0));
    // Elided only when it does not fit: elidedText() at exactly the text's own width may still
    // cut its last letters.
    const QString shown = fontMetrics().horizontalAdvance(text()) <= textRoom
        ? text()
        : fontMetrics().elidedText(text(), Qt::ElideRight, textRoom);
    painter.setPen(theme.onSurface);
    painter.setFont(font());
    painter.drawText(QRect(x, lineTop, textRoom + 1, lineHeight), Qt::AlignVCenter | Qt::AlignLeft, shown);
    // Moves by the reserved room and not by the width of the elided text, so the trailing glyph
    // keeps its place at the end of the content.
    x += textRoom;
    if (_trailing)
        drawGlyph(*_trailing);
    if (!_caption.isEmpty()) {
        painter.setFont(captionFont());
        painter.setPen(withAlpha(theme.onSurface, 0.78));
        // The caption uses the full padded width whatever the glyphs take, and all the height left
        // under the text line except 4 pixels.
        const QRect below(sidePadding, lineTop + lineHeight, available, height() - lineTop - lineHeight - 4);
        const QFontMetrics metrics(captionFont());
        const QString caption = metrics.horizontalAdvance(_caption) <= available ? _caption
                                                                                 : metrics.elidedText(_caption, Qt::ElideRight, available);
        painter.drawText(below, (_alignment & Qt::AlignLeft ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, caption);
    }
}

} // namespace quorvel

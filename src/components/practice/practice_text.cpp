/*
 * Creates and restyles labels through one path: text format and font first, then the palette
 * colour. The two setters compare before they write, so they can be called on every update.
 */
#include "components/practice/practice_text.h"

#include "theme/fonts.h"

namespace quorvel {

QLabel* practiceLabel(const QString& text, int pixels, QFont::Weight weight, const QColor& color, qreal letterSpacing,
                      QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    stylePracticeLabel(label, pixels, weight, color, letterSpacing);
    return label;
}

void stylePracticeLabel(QLabel* label, int pixels, QFont::Weight weight, const QColor& color, qreal letterSpacing)
{
    // Without this, Qt would guess the format, and text that looks like markup would be rendered
    // as such.
    label->setTextFormat(Qt::PlainText);
    label->setFont(textFont(pixels, weight, letterSpacing));
    setLabelColor(label, color);
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    // A matching colour alone may just be inherited; the property records that it was set on this
    // label.
    if (palette.color(QPalette::WindowText) == color && label->property("practiceColored").toBool())
        return;
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setProperty("practiceColored", true);
}

void setLabelText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace quorvel

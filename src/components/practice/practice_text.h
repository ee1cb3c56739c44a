#pragma once
// Labels of the practice screen: text in Roboto at a pixel size and weight, coloured through
// the palette (cheap to change on every holder notification, unlike a style sheet).
#include <QColor>
#include <QFont>
#include <QLabel>

namespace quorvel {

QLabel* practiceLabel(const QString& text, int pixels, QFont::Weight weight = QFont::Normal,
                      const QColor& color = Qt::white, qreal letterSpacing = 0, QWidget* parent = nullptr);
// Gives a label made elsewhere (a subclass) the same plain text, font and colour.
void stylePracticeLabel(QLabel* label, int pixels, QFont::Weight weight = QFont::Normal, const QColor& color = Qt::white,
                        qreal letterSpacing = 0);
// Changes the colour only when it differs, so that an unchanged label is not repainted.
void setLabelColor(QLabel* label, const QColor& color);
// Changes the text only when it differs.
void setLabelText(QLabel* label, const QString& text);

} // namespace quorvel

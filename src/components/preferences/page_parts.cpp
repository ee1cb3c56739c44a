/*
 * Builds the labels and the scrolling column that preferences pages are laid out from. The label
 * makers share one helper, so wrapping, plain text and mouse selection are the same for all of
 * them, and they differ in font and colour. A page hands itself to preferencesColumn and then
 * fills the layout it gets back.
 */
#include "components/preferences/page_parts.h"

#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

namespace {

QLabel* pageLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The style sheet carries the colour alone, so a caller can still change the font with setFont
    // afterwards.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    return label;
}

} // namespace

QLabel* preferencesHeading(const QString& text, QWidget* parent)
{
    return pageLabel(text, textFont(22, QFont::Light, 0.5), Qt::white, parent);
}

QLabel* preferencesSubheading(const QString& text, QWidget* parent)
{
    return pageLabel(text, textFont(16, QFont::Medium), Qt::white, parent);
}

QLabel* preferencesParagraph(const QString& text, QWidget* parent)
{
    return pageLabel(text, textFont(13), atAlpha(KitColors::white, 200), parent);
}

QLabel* preferencesWarning(const QString& text, QWidget* parent)
{
    QLabel* label = pageLabel(text, textFont(13), KitColors::red400, parent);
    label->setObjectName(QStringLiteral("preferencesWarning"));
    return label;
}

QVBoxLayout* preferencesColumn(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget(scroll);
    column->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    // The column needs its layout before this call. QScrollArea::setWidget also switches the
    // widget's background filling on, so it has to be switched off after this line, not just
    // before it.
    scroll->setWidget(column);
    // The scroll area fills the page it is given; the pane behind it shows.
    column->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    return layout;
}

} // namespace quorvel

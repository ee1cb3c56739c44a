/*
 * Shows a single large grey label and hands its text back on request.
 */
#include "components/placeholder_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

PlaceholderScreen::PlaceholderScreen(const QString& label, QWidget* parent)
    : QWidget(parent)
    , _label(new QLabel(label, this))
{
    _label->setObjectName(QStringLiteral("placeholderLabel"));
    _label->setAlignment(Qt::AlignCenter);
    QFont font = _label->font();
    font.setPointSize(28);
    font.setWeight(QFont::Light);
    _label->setFont(font);
    _label->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
    auto* layout = new QVBoxLayout(this);
    // The spare height is split one to two, so the label sits above the middle: of 300 spare
    // pixels, 100 go above it and 200 below.
    layout->addStretch(1);
    layout->addWidget(_label);
    layout->addStretch(2);
}

QString PlaceholderScreen::label() const
{
    return _label->text();
}

} // namespace quorvel

/*
 * Reports presses of a less and a more button as steps of -1 and +1 and shows a value text between
 * them. The field does no arithmetic: whoever supplied onStep works out the new value and hands it
 * back through setValueText.
 */
#include "components/practice/stepper_field.h"

#include "components/accessibility.h"
#include "components/icon_button.h"
#include "components/practice/practice_text.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvel {

StepperField::StepperField(const ThemeProvider& theme, const QString& caption, const QString& less, const QString& more,
                           std::function<void(int)> onStep, QWidget* parent)
    : QWidget(parent)
    , _caption(practiceLabel(caption, 12, QFont::Normal, withAlpha(Qt::white, 0.8)))
    , _less(new IconButton(theme, Icons::remove, caption + QStringLiteral(": ") + less))
    , _value(practiceLabel(QString(), 13, QFont::Medium))
    , _more(new IconButton(theme, Icons::add, caption + QStringLiteral(": ") + more))
    , _onStep(std::move(onStep))
{
    for (IconButton* button : { _less, _more })
        button->setIconSize(14);
    // Room for three digits keeps the buttons in place when "99 bpm" becomes "100 bpm".
    _value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000 bpm")));
    _value->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(_caption);
    layout->addSpacing(4);
    layout->addWidget(_less);
    layout->addWidget(_value);
    layout->addWidget(_more);
    connect(_less, &QAbstractButton::clicked, this, [this] {
        // The buttons are faded but not disabled when the field is out of effect, so the click has
        // to be dropped here. An empty onStep is skipped too, since calling an empty std::function
        // throws.
        if (_inEffect && _onStep)
            _onStep(-1);
    });
    connect(_more, &QAbstractButton::clicked, this, [this] {
        if (_inEffect && _onStep)
            _onStep(+1);
    });
}

void StepperField::setValueText(const QString& text)
{
    setLabelText(_value, text);
    // With the caption "From" and the text "80 bpm", both buttons are described as "From 80 bpm".
    const QString described = _caption->text() + QStringLiteral(" ") + text;
    for (IconButton* button : { _less, _more })
        setAccessibleDescriptionIfChanged(button, described);
}

QString StepperField::valueText() const
{
    return _value->text();
}

// The caption is normally dimmer than the value, 0.8 against 1.0, but both go down to 0.4. A
// reason passed with inEffect true is ignored, and the old tooltip is cleared.
void StepperField::setInEffect(bool inEffect, const QString& reason)
{
    _inEffect = inEffect;
    const double opacity = inEffect ? 1.0 : 0.4;
    _less->setOpacity(opacity);
    _more->setOpacity(opacity);
    setLabelColor(_value, withAlpha(Qt::white, inEffect ? 1.0 : 0.4));
    setLabelColor(_caption, withAlpha(Qt::white, inEffect ? 0.8 : 0.4));
    setToolTip(inEffect ? QString() : reason);
}

} // namespace quorvel

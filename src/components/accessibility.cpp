/*
 * Carries each mark as a dynamic property on the widget: the marking functions write it, and
 * programFactory, which Qt calls when it needs an interface, reads it back to choose the interface
 * class. A first mark goes through mark(), which installs the factory, writes the property and
 * drops the interface made so far. The pressed state, value scale and step are read from the
 * widget on every query, so a later change of the pressed state needs only a property write and a
 * state event.
 */
#include "components/accessibility.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

#include <cmath>

namespace quorvel {

namespace {

// The decorative and dialog marks count only while true; the role, pressed and value scale marks
// count as soon as they are set, so a pressed mark of false is still a mark.
constexpr char decorativeProperty[] = "quorvelDecorative";
constexpr char dialogProperty[] = "quorvelDialog";
constexpr char roleProperty[] = "quorvelAccessibleRole";
constexpr char pressedProperty[] = "quorvelAccessiblePressed";
constexpr char valueScaleProperty[] = "quorvelAccessibleValueScale";
constexpr char valueStepProperty[] = "quorvelAccessibleValueStep";

class DecorativeAccessible final : public QAccessibleWidget {
public:
    explicit DecorativeAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Graphic)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }

    QString text(QAccessible::Text) const override { return {}; }
    // With no children reported, whatever lies inside a decorative widget is not reached through
    // it either.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

// A widget reported with a role of the program's choosing, and a button's checked state told as
// what that role means by it.
class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty()) {
            if (const QAbstractButton* button = _button())
                text = button->text();
        }
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton* button = _button();
        const QVariant pressed = widget()->property(pressedProperty);
        // The order matters: a page tab is told as selected or not and never gets the checkable
        // state here, even if its button is checkable. The pressed mark comes before the button's
        // own check state, so a button that is not checkable can still be told as pressed.
        if (role() == QAccessible::PageTab) {
            state.selectable = true;
            state.selected = button && button->isChecked();
        } else if (pressed.isValid()) {
            state.checkable = true;
            state.checked = pressed.toBool();
            state.pressed = pressed.toBool();
        } else if (button && button->isCheckable()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (_button())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            if (QAbstractButton* button = _button(); button && button->isEnabled())
                button->click();
            // A press ends here even when the widget is no button or is disabled; the base class
            // is not asked.
            return;
        }
        QAccessibleWidget::doAction(action);
    }

protected:
    QAbstractButton* _button() const { return qobject_cast<QAbstractButton*>(widget()); }
};

// A slider whose value is told scaled into the unit a person thinks in.
class ScaledSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ScaledSliderAccessible(QAbstractSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
        addControllingSignal(QStringLiteral("valueChanged(int)"));
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the value interface is the second base class, at another address than
        // the object itself, and the caller gets only an untyped pointer.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return _slider()->value() * _scale(); }
    // The inverse of currentValue(): at a scale of 0.001, slider value 83500 is told as 83.5, and
    // 83.5 / 0.001 goes back to 83500. Rounding keeps a quotient just below a whole number from
    // losing a step.
    void setCurrentValue(const QVariant& value) override { _slider()->setValue(int(std::lround(value.toDouble() / _scale()))); }
    QVariant maximumValue() const override { return _slider()->maximum() * _scale(); }
    QVariant minimumValue() const override { return _slider()->minimum() * _scale(); }
    QVariant minimumStepSize() const override { return widget()->property(valueStepProperty).toDouble(); }

private:
    QAbstractSlider* _slider() const { return static_cast<QAbstractSlider*>(widget()); }
    double _scale() const { return widget()->property(valueScaleProperty).toDouble(); }
};

// A kit button as Qt reports a button of its kind (a check box while it is checkable, a radio
// button while it is one of an exclusive group), pressed or toggled at once as by a click.
class KitButtonAccessible final : public RoleAccessible {
public:
    explicit KitButtonAccessible(QAbstractButton* button) : RoleAccessible(button, QAccessible::Button) { }

    // Asked each time: a button may become checkable after its interface was made.
    QAccessible::Role role() const override
    {
        const QAbstractButton* button = _button();
        if (!button->isCheckable())
            return QAccessible::Button;
        return button->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = RoleAccessible::state();
        // Overrides what the base class told: for these buttons pressed means held down at this
        // moment, while checked comes from RoleAccessible.
        state.pressed = _button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        // Built on QAccessibleWidget's list, not RoleAccessible's, which would offer press beside
        // toggle. doAction() turns toggle back into press, since a click does both.
        return QStringList { _button()->isCheckable() ? toggleAction() : pressAction() } + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        RoleAccessible::doAction(action == toggleAction() ? pressAction() : action);
    }
};

// The first match wins. A widget with both a role and a pressed mark gets its own role, and
// RoleAccessible still reads the pressed state; with the pressed mark alone it is a plain button.
// Null leaves the object to Qt's other factories and its own interfaces.
QAccessibleInterface* programFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (widget->property(decorativeProperty).toBool())
        return new DecorativeAccessible(widget);
    if (widget->property(dialogProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    if (const QVariant role = widget->property(roleProperty); role.isValid())
        return new RoleAccessible(widget, QAccessible::Role(role.toInt()));
    if (widget->property(pressedProperty).isValid())
        return new RoleAccessible(widget, QAccessible::Button);
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget); slider && slider->property(valueScaleProperty).isValid())
        return new ScaledSliderAccessible(slider);
    // The kit's buttons are pressed at once by assistive technology, as by a click: Qt's own
    // interface presses through a 100 ms animation of the button going down and up.
    if (widget->inherits("quorvel::KitButton"))
        return new KitButtonAccessible(static_cast<QAbstractButton*>(widget));
    return nullptr;
}

// Qt keeps the first interface it made for an object; one made before the mark (while a screen
// reader runs, Qt makes it as the widget is built) would hide the mark for the widget's life.
void remakeInterface(QWidget* widget)
{
    // The query makes an interface if there was none, and that one is dropped too; the next query
    // runs programFactory again and sees the new mark. Pointers to the old interface are invalid
    // afterwards.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void mark(QWidget* widget, const char* property, const QVariant& value)
{
    installAccessibilityRules();
    widget->setProperty(property, value);
    remakeInterface(widget);
}

} // namespace

void installAccessibilityRules()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(programFactory);
}

void markDecorative(QWidget* widget)
{
    mark(widget, decorativeProperty, true);
    // Keyboard focus must not land on a widget that assistive technology is told is invisible.
    widget->setFocusPolicy(Qt::NoFocus);
}

void markAsDialog(QWidget* widget)
{
    mark(widget, dialogProperty, true);
}

bool isInMarkedDialog(const QWidget* widget)
{
    // Starts at the widget itself, so a marked dialog counts as inside one; a null widget gives
    // false.
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (at->property(dialogProperty).toBool())
            return true;
    }
    return false;
}

bool isMarkedDecorative(const QWidget* widget)
{
    return widget->property(decorativeProperty).toBool();
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    mark(widget, roleProperty, int(role));
}

void markAsHeading(QLabel* label, const QString& name)
{
    label->setAccessibleName(name);
    setAccessibleRole(label, QAccessible::Heading);
}

void setAccessiblePressed(QWidget* widget, bool pressed)
{
    // The first call only sets the mark, because the widget may need another interface class;
    // later calls keep the interface and send an event. Calls with false, true, true thus mark,
    // notify and do nothing.
    const QVariant before = widget->property(pressedProperty);
    if (!before.isValid()) {
        mark(widget, pressedProperty, pressed);
        return;
    }
    if (before.toBool() == pressed)
        return;
    widget->setProperty(pressedProperty, pressed);
    // These flags name the states that changed, not their new values, so both are set for a
    // release as well.
    QAccessible::State changed;
    changed.checked = true;
    changed.pressed = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void setAccessibleValueScale(QAbstractSlider* slider, double perStep, double spokenStep)
{
    // The step goes first: only the scale selects ScaledSliderAccessible, and the interface made
    // after mark() must find both.
    slider->setProperty(valueStepProperty, spokenStep);
    mark(slider, valueScaleProperty, perStep);
}

void setAccessibleNameIfChanged(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

void setAccessibleDescriptionIfChanged(QWidget* widget, const QString& description)
{
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

// Call it after the tab's checked state has changed: the event says only that the selection
// differs, and the new value is read from the button.
void notifySelectionChanged(QWidget* tab)
{
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(tab, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace quorvel

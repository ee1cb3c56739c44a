#include "components/kit_button.h"

#include "components/accessibility.h"

#include <QKeyEvent>

namespace quorvel {

namespace {

// Enter and Return, on the main keys or the keypad, without a modifier.
bool isEnterKey(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The same press or release of Space, which QAbstractButton turns into a press of the button.
QKeyEvent asSpace(const QKeyEvent& enter)
{
    return QKeyEvent(enter.type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), enter.isAutoRepeat(),
                     quint16(enter.count()));
}

} // namespace

KitButton::KitButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // The program's interfaces, the kit button's among them, before Qt makes one for it.
    installAccessibilityRules();
    setCursor(Qt::PointingHandCursor);
}

void KitButton::enterEvent(QEnterEvent* event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent* event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void KitButton::keyPressEvent(QKeyEvent* event)
{
    _takeEnterAsSpace(event, [this](QKeyEvent* key) { QAbstractButton::keyPressEvent(key); });
}

void KitButton::keyReleaseEvent(QKeyEvent* event)
{
    _takeEnterAsSpace(event, [this](QKeyEvent* key) { QAbstractButton::keyReleaseEvent(key); });
}

void KitButton::_takeEnterAsSpace(QKeyEvent* event, const std::function<void(QKeyEvent*)>& handle)
{
    if (!isEnterKey(*event)) {
        handle(event);
        return;
    }
    QKeyEvent space = asSpace(*event);
    handle(&space);
    event->setAccepted(space.isAccepted());
}

void KitButton::focusInEvent(QFocusEvent* event)
{
    _focusRing.focusIn(event);
    QAbstractButton::focusInEvent(event);
}

void KitButton::focusOutEvent(QFocusEvent* event)
{
    _focusRing.focusOut();
    QAbstractButton::focusOutEvent(event);
}

} // namespace quorvel

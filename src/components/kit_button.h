#pragma once
// The base of every button of the kit: it knows whether the pointer is over it, shows its focus
// ring only while a focus brought by the keyboard is on it (Tab, Backtab or a shortcut; not a
// click), and takes Enter as it takes Space: down while the key is held, pressed once as it is
// let go, however long it was held. Assistive technology presses it as a click does, through
// Qt's button interface. A button of the kit paints itself from isHovered(), isDown(),
// focusRingShown() and its own state, and handles no key, hover or focus event of its own.
#include "components/focus_ring.h"

#include <QAbstractButton>

#include <functional>

namespace quorvel {

class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    // A pointing-hand cursor; the focus policy is Qt's for a button (Tab and click).
    explicit KitButton(QWidget* parent = nullptr);

    bool isHovered() const { return _hovered; }
    bool focusRingShown() const { return _focusRing.shown(hasFocus()); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Gives the key to Qt's button as it is, or an Enter as the same press or release of Space.
    void _takeEnterAsSpace(QKeyEvent* event, const std::function<void(QKeyEvent*)>& handle);

    bool _hovered = false;
    FocusRing _focusRing;
};

} // namespace quorvel

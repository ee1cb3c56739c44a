#pragma once
// Focus rings are for keyboard users: a control shows its ring when the focus came to it by
// Tab, Backtab or a shortcut, not when it was clicked or got the focus when a window opened.
#include <QFocusEvent>

namespace quorvel {

class FocusRing {
public:
    void focusIn(const QFocusEvent* event)
    {
        const Qt::FocusReason reason = event->reason();
        _keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    }
    void focusOut() { _keyboard = false; }
    bool shown(bool hasFocus) const { return hasFocus && _keyboard; }

private:
    bool _keyboard = false;
};

} // namespace quorvel

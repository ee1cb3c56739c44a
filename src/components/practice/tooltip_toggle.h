#pragma once
// Wraps a control, 48 pixels high, in a tooltip that shows below it once the pointer has rested
// on it for a second, stays three seconds and goes 200 milliseconds after the pointer leaves; a
// click does not dismiss it. The text is also the control's accessible description, so a screen
// reader says what the switch does.
#include <QPointer>
#include <QWidget>

class QTimer;

namespace quorvel {

class TooltipToggle : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 48;
    static constexpr int showDelayMs = 1000;
    static constexpr int keepMs = 3000;
    static constexpr int hideDelayMs = 200;

    TooltipToggle(QWidget* control, const QString& tooltip, QWidget* parent = nullptr);

    QWidget* control() const { return _control; }
    QString tooltip() const { return _tooltip; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _show();

    QWidget* _control;
    QString _tooltip;
    QTimer* _showTimer;
    QTimer* _hideTimer;
};

} // namespace quorvel

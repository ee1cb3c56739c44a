#pragma once
// The one-line field for a new session's name: white text, a green text cursor and a grey
// selection. Qt draws a line edit's cursor in its text colour, so this field hides that cursor
// and draws its own, blinking at the desktop's rate.
#include <QBasicTimer>
#include <QLineEdit>

namespace quorvel {

class SessionNameField final : public QLineEdit {
    Q_OBJECT
public:
    // The longest name that can be typed.
    static constexpr int kLongestName = 100;

    explicit SessionNameField(QWidget* parent = nullptr);

    static QColor cursorColor();
    static QColor selectionColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void _restartBlink();

    QBasicTimer _blink;
    bool _cursorShown = false;
};

} // namespace quorvel

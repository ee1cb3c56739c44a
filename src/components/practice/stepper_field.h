#pragma once
// A value stepped by two round buttons: a caption, "−", the value and "+". The buttons say what
// they step ("From: one tempo less"), so a screen reader names each, and the value is the
// group's accessible description. Faded, the field ignores its buttons.
#include <QWidget>

#include <functional>

class QLabel;

namespace quorvel {

class IconButton;
class ThemeProvider;

class StepperField final : public QWidget {
    Q_OBJECT
public:
    // `less` and `more` name one step ("one tempo less").
    StepperField(const ThemeProvider& theme, const QString& caption, const QString& less, const QString& more,
                 std::function<void(int direction)> onStep, QWidget* parent = nullptr);

    void setValueText(const QString& text);
    QString valueText() const;
    // Faded and ignoring its buttons, with the reason as tooltip; or in effect again.
    void setInEffect(bool inEffect, const QString& reason = QString());
    bool isInEffect() const { return _inEffect; }
    IconButton* lessButton() const { return _less; }
    IconButton* moreButton() const { return _more; }

private:
    QLabel* _caption;
    IconButton* _less;
    QLabel* _value;
    IconButton* _more;
    std::function<void(int)> _onStep;
    bool _inEffect = true;
};

} // namespace quorvel

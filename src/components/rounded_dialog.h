#pragma once
// A dialog drawn as a box with rounded corners on the theme's raised surface, without the
// desktop's window frame. Escape or a click on the window's close control dismiss it as usual.
#include <QDialog>

namespace quorvel {

class ThemeProvider;

class RoundedDialog : public QDialog {
    Q_OBJECT
public:
    explicit RoundedDialog(const ThemeProvider& theme, QWidget* parent = nullptr);

    static constexpr int radius = 16;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeProvider& _theme;
};

} // namespace quorvel

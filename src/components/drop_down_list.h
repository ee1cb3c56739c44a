#pragma once
// A drop-down list in the program's look: a faint fill on the page, a thin outline that turns to
// a light accent while the list has the keyboard, white text with the icon font's "expand" mark
// at its right end, and its list on the theme's surface with the accent behind the chosen entry.
// It is a plain QComboBox underneath, so the keyboard and assistive technology treat it as any.
#include <QComboBox>

namespace quorvel {

class ThemeProvider;

class DropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownList(const ThemeProvider& theme, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeProvider& _theme;
};

} // namespace quorvel

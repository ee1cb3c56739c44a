#pragma once
// The search bar's text field: a rounded field with a painted magnifier, a white cursor and a
// white selection, between 200 and 500 pixels wide and at least 40 high.
#include <QLineEdit>

namespace quorvel {

class ThemeProvider;

class SearchField final : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchField(const ThemeProvider& theme, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { 420, 44 }; }

signals:
    // A mouse press on the field (the library screen opens its search view on it).
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const ThemeProvider& _theme;
};

} // namespace quorvel

#pragma once
// One navigation entry: icon and label, on the accent while its screen is the highlighted one;
// clicking it shows that screen.
#include <QAbstractButton>

class QPainter;

namespace quorvel {

// Draws an entry of the navigation panel into `rect`: on the accent while selected, tinted while
// hovered, the icon glyph and the label.
void paintNavigationEntry(QPainter& painter, const QRect& rect, char16_t icon, const QString& label, const QFont& font,
                          bool selected, bool hovered);

class NavigationProvider;

class NavigationItem final : public QAbstractButton {
    Q_OBJECT
public:
    NavigationItem(NavigationProvider& navigation, int index, QWidget* parent = nullptr);

    int index() const { return _index; }
    bool isSelected() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    NavigationProvider& _navigation;
    int _index;
    bool _hovered = false;
};

} // namespace quorvel

#pragma once
// One navigation entry: icon and label, on the accent while its screen is the highlighted one;
// clicking it shows that screen.
#include <QAbstractButton>

namespace quorvel {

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

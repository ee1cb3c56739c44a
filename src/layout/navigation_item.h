#pragma once
// One navigation entry: icon and label, on the accent while its screen is the highlighted one;
// clicking it, or Space or Enter once Tab has brought the focus to it, shows that screen. A
// click does not take the keyboard focus; Tab does, and then the entry shows a focus ring.
#include "components/kit_button.h"

namespace quorvel {

class NavigationProvider;

// An entry of the navigation panel as it is drawn: on the accent while selected, tinted while
// hovered or pressed, the icon glyph and the label.
class NavigationEntry : public KitButton {
    Q_OBJECT
public:
    using KitButton::KitButton;

    virtual bool isSelected() const = 0;
    QSize sizeHint() const override;

protected:
    virtual char16_t icon() const = 0;
    void paintEvent(QPaintEvent* event) override;
};

class NavigationItem final : public NavigationEntry {
    Q_OBJECT
public:
    NavigationItem(NavigationProvider& navigation, int index, QWidget* parent = nullptr);

    int index() const { return _index; }
    bool isSelected() const override;

protected:
    char16_t icon() const override;

private:
    NavigationProvider& _navigation;
    int _index;
};

} // namespace quorvel

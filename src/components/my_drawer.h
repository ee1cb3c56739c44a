#pragma once
// The side panel: 240 wide, square corners, in the theme's surface colour, holding one content
// widget (the navigation panel, or the practice screen's sidebar). The desktop layout shows it
// beside the screen; the tablet layout slides it in over the screen.
#include <QWidget>

namespace quorvel {

class ThemeProvider;

class MyDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int drawerWidth = 240;

    explicit MyDrawer(const ThemeProvider& theme, QWidget* parent = nullptr);

    // Replaces the content; the drawer takes ownership, the previous content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return _content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeProvider& _theme;
    QWidget* _content = nullptr;
};

} // namespace quorvel

#pragma once
// The tablet layout's side drawer: the side panel sliding in from the left over a dimmed
// window, closed by a click beside it or by Escape. The panel is built when the drawer first
// opens: a window that never narrows never needs it.
#include "layout/side_panel.h"

#include <QWidget>

class QVariantAnimation;

namespace quorvel {

struct AppContext;

class TabletDrawer final : public QWidget {
    Q_OBJECT
public:
    TabletDrawer(AppContext& context, QWidget& host);

    void open();
    void close();
    bool isOpen() const { return _open; }
    // The drawer's panel, none until the drawer has opened once.
    SidePanel* panel() const { return _panel; }
    // What builds the practice screen's sidebar in the drawer's panel.
    void setSidebarFactory(SidePanel::SidebarFactory factory);
    // Jumps a running slide to its end.
    void finishSlide();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _place(qreal shown);

    AppContext& _context;
    QWidget& _host;
    SidePanel* _panel = nullptr;
    SidePanel::SidebarFactory _sidebar;
    QVariantAnimation* _slide;
    qreal _shown = 0.0;
    bool _open = false;
};

} // namespace quorvel

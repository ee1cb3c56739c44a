#pragma once
// The tablet layout's side drawer: the side panel sliding in from the left over a dimmed
// window, closed by a click beside it or by Escape.
#include <QWidget>

class QVariantAnimation;

namespace quorvel {

struct AppContext;
class SidePanel;

class TabletDrawer final : public QWidget {
    Q_OBJECT
public:
    TabletDrawer(AppContext& context, QWidget& host);

    void open();
    void close();
    bool isOpen() const { return _open; }
    SidePanel* panel() const { return _panel; }
    // Jumps a running slide to its end.
    void finishSlide();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _place(qreal shown);

    QWidget& _host;
    SidePanel* _panel;
    QVariantAnimation* _slide;
    qreal _shown = 0.0;
    bool _open = false;
};

} // namespace quorvel

/*
 * Slides a panel over its host window and dims what lies beside it. Opening and closing set the
 * wanted state and start one shared animation, whose values all pass through _place: it stores the
 * shown fraction from 0 to 1, moves the panel and repaints the dimming. Because each slide starts
 * from that stored fraction, one reversed half way turns back without a jump.
 */
#include "layout/tablet_drawer.h"

#include "components/accessibility.h"
#include "layout/side_panel.h"
#include "theme/kit_colors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace quorvel {

TabletDrawer::TabletDrawer(AppContext& context, QWidget& host)
    : QWidget(&host)
    , _context(context)
    , _host(host)
    , _slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("tabletDrawer"));
    // It holds the window's input while open, as a dialog: Escape closes it, the screen beneath
    // gets no key.
    markAsDialog(this);
    setFocusPolicy(Qt::StrongFocus);
    _slide->setDuration(220);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { _place(value.toReal()); });
    // The end of an opening slide arrives here too, hence the check. Hiding waits for the end so
    // that the closing slide is seen.
    connect(_slide, &QVariantAnimation::finished, this, [this] {
        if (!_open)
            hide();
    });
    host.installEventFilter(this);
    hide();
}

void TabletDrawer::setSidebarFactory(SidePanel::SidebarFactory factory)
{
    // Kept as well as passed on, since the panel may not exist yet; open() hands it over when it
    // builds the panel.
    _sidebar = std::move(factory);
    if (_panel)
        _panel->setSidebarFactory(_sidebar);
}

void TabletDrawer::open()
{
    if (!_panel) {
        _panel = new SidePanel(_context, true, this);
        if (_sidebar)
            _panel->setSidebarFactory(_sidebar);
        _panel->show();
    }
    _open = true;
    setGeometry(_host.rect());
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    // Starting a running animation does nothing, so it is stopped first. A stop before the end
    // does not emit finished, so an interrupted closing slide cannot hide the drawer.
    _slide->stop();
    _slide->setStartValue(_shown);
    _slide->setEndValue(1.0);
    _slide->start();
}

void TabletDrawer::close()
{
    if (!_open)
        return;
    _open = false;
    _slide->stop();
    _slide->setStartValue(_shown);
    _slide->setEndValue(0.0);
    _slide->start();
}

void TabletDrawer::finishSlide()
{
    if (_slide->state() == QAbstractAnimation::Running)
        _slide->setCurrentTime(_slide->duration());
}

void TabletDrawer::_place(qreal shown)
{
    _shown = shown;
    if (!_panel)
        return;
    // A panel 300 wide at a shown fraction of 0.25 sits at x = -225, with 75 pixels in view.
    _panel->setGeometry(int(-_panel->width() * (1.0 - shown)), 0, _panel->width(), height());
    update();
}

void TabletDrawer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), atAlpha(KitColors::black, int(138 * _shown)));
}

void TabletDrawer::mousePressEvent(QMouseEvent* event)
{
    // Presses the panel leaves unhandled travel up to the drawer, so the position is checked
    // before closing.
    if (!_panel || !_panel->geometry().contains(event->position().toPoint()))
        close();
}

void TabletDrawer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TabletDrawer::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden drawer is skipped because open() takes the host's size anyway. Placing at the
    // stored fraction gives the panel its new height even during a slide.
    if (watched == &_host && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(_host.rect());
        _place(_shown);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel

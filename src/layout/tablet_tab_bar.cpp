/*
 * Paints its own tabs and keeps them in step with the navigation provider. A click sets the screen
 * there, the provider's change signal leads back to _follow, and a new current tab starts the
 * animation that moves the accent rectangle. While that runs, painting takes the accent from
 * _selector; at rest it takes the current tab's own rectangle, so a resize needs no correction.
 */
#include "layout/tablet_tab_bar.h"

#include "providers/navigation_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace quorvel {

namespace {

// The position in this array is the tab number, used for adding, clicking and painting. tabFor
// holds the reverse mapping and the click handler the count of three, so all of them change
// together.
constexpr int tabScreens[] = { NavigationProvider::library, NavigationProvider::practice, NavigationProvider::help };
constexpr int iconPixels = 20;
constexpr int gap = 8;

} // namespace

TabletTabBar::TabletTabBar(NavigationProvider& navigation, const ThemeProvider& theme, QWidget* parent)
    : QTabBar(parent)
    , _navigation(navigation)
    , _theme(theme)
    , _slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("tabletTabBar"));
    setAccessibleName(QStringLiteral("Screens"));
    setFixedHeight(height);
    setExpanding(true);
    setDrawBase(false);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events come only while a button is held and hovering would go unseen.
    setMouseTracking(true);
    setFont(textFont(13, QFont::Medium, 0.5));
    for (int screen : tabScreens) {
        const int tab = addTab(_navigation.screens().at(screen).label);
        setAccessibleTabName(tab, _navigation.screens().at(screen).name);
    }
    _slide->setDuration(200);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _selector = value.toRectF();
        update();
    });
    // This signal also comes for the tab that is already current, which currentChanged does not
    // report: on the score screen a click on the selected library tab still leads to the library.
    // It carries -1 when no tab was hit, so the range is checked before indexing.
    connect(this, &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab >= 0 && tab < 3)
            _navigation.setNavigationIndex(tabScreens[tab]);
    });
    // Connected after the tabs are added, because adding the first one changes the current tab and
    // would start a slide. The start rectangle must be read before the stop below, as isSliding()
    // is false afterwards.
    connect(this, &QTabBar::currentChanged, this, [this] {
        // The accent slides from where it is to the new tab.
        const QRectF from = isSliding() ? _selector : QRectF(tabRect(_lastTab));
        _lastTab = currentIndex();
        _slide->stop();
        _slide->setStartValue(from);
        _slide->setEndValue(QRectF(tabRect(currentIndex())));
        _slide->start();
    });
    connect(&_navigation, &NavigationProvider::changed, this, &TabletTabBar::_follow);
    _follow();
}

int TabletTabBar::tabFor(int screenIndex)
{
    switch (screenIndex) {
    case NavigationProvider::practice:
        return 1;
    case NavigationProvider::help:
        return 2;
    default:
        return 0;
    }
}

bool TabletTabBar::isSliding() const
{
    return _slide->state() == QAbstractAnimation::Running;
}

void TabletTabBar::finishSlide()
{
    if (isSliding())
        _slide->setCurrentTime(_slide->duration());
}

void TabletTabBar::_follow()
{
    // Several screens share the library tab, so going from the library to a score leaves the
    // current tab alone and nothing slides.
    const int tab = tabFor(_navigation.currentIndex());
    if (tab != currentIndex())
        setCurrentIndex(tab);
}

QSize TabletTabBar::tabSizeHint(int index) const
{
    const int label = fontMetrics().horizontalAdvance(tabText(index));
    // A label 60 wide asks for 60 + 8 + 20 + 40 = 128 pixels, which leaves 20 on each side of the
    // centred content.
    return { label + gap + iconPixels + 40, height };
}

void TabletTabBar::mouseMoveEvent(QMouseEvent* event)
{
    const int hovered = tabAt(event->position().toPoint());
    // Repaints only when the pointer crosses into another tab or off the tabs, where tabAt gives
    // -1, and not for each move.
    if (hovered != _hovered) {
        _hovered = hovered;
        update();
    }
    QTabBar::mouseMoveEvent(event);
}

void TabletTabBar::leaveEvent(QEvent* event)
{
    _hovered = -1;
    update();
    QTabBar::leaveEvent(event);
}

void TabletTabBar::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = _theme.themeData();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (_hovered >= 0 && _hovered != currentIndex()) {
        painter.setBrush(withAlpha(theme.highlight, 0.1));
        painter.drawRect(tabRect(_hovered));
    }
    // The accent goes down before the labels, which would otherwise be covered.
    painter.setBrush(theme.highlight);
    painter.drawRect(isSliding() ? _selector : QRectF(tabRect(currentIndex())));
    for (int tab = 0; tab < count(); ++tab) {
        const QRect box = tabRect(tab);
        const QString label = tabText(tab);
        const int labelWidth = fontMetrics().horizontalAdvance(label);
        // Label, gap and icon are centred as one block: in a tab 200 wide starting at 0, a label
        // of 72 begins at 50 and its icon at 130, ending at 150.
        const int left = box.left() + (box.width() - labelWidth - gap - iconPixels) / 2;
        const bool selected = tab == currentIndex();
        // The text colour follows the current tab at once, without waiting for the accent to
        // arrive.
        painter.setPen(selected ? KitColors::white : theme.onSurface);
        // Set for each tab, since the pass before left the icon font on the painter.
        painter.setFont(font());
        painter.drawText(QRect(left, box.top(), labelWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        painter.setFont(iconFont(iconPixels));
        painter.drawText(QRect(left + labelWidth + gap, box.top(), iconPixels, box.height()), Qt::AlignCenter,
                         iconText(_navigation.screens().at(tabScreens[tab]).icon));
    }
}

} // namespace quorvel

#pragma once
// The order Tab goes through a window's controls. Qt puts a widget at the end of the window's
// order when it is made, so controls made later (a section's tempo chips, the rows of a new
// movement) would come after everything else, far from where they are read. A screen lays its
// areas out in reading order here instead.
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace quorvel {

// The controls inside `area` (and `area` itself) that Tab may stop at, visible or not, in the
// order Tab reaches them now.
QList<QWidget*> tabStopsIn(QWidget* area);
// The stops of each area in turn, as tabStopsIn gives them, in one walk of the window's order.
QList<QWidget*> tabStopsIn(const QList<QWidget*>& areas);

// Puts the stops in this order, each right after the one before it; the first keeps its place.
// Nothing moves when they are in this order already.
void setTabChain(const QList<QWidget*>& stops);

// Tells whether widgets were made or removed anywhere under `root` since it was last asked, so
// that a screen lays out its Tab order when its controls changed rather than at every change
// it shows: finding the stops walks the window's whole order, thousands of widgets. Only the
// making and removing of widgets moves a screen's own stops; the other screens' orders move
// their own stops only.
class TabChainWatch final : public QObject {
public:
    explicit TabChainWatch(QWidget* root);
    ~TabChainWatch() override;
    // True once at first, and after each widget made or removed under the root.
    bool takeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> _root;
    bool _changed = true;
};

} // namespace quorvel

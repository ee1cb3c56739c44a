#pragma once
// Delivers ahead the move and resize events that hidden widgets owe.
//
// Qt holds back a hidden widget's move and resize events (its first ones, and those of any
// geometry it is given out of sight) until it is shown. But before it renders any widget of a
// window, as a graphics effect does on each paint and a grab does, Qt delivers every such event
// the whole window owes, hidden screens included. Widgets built out of sight (a screen never
// shown since the window opened, the narrow body's rows when a session starts) then lay
// themselves out inside a later frame's paint: about 8 ms in the practice screen's first frame
// with a session.
//
// Watching a root widget, this delivers them soon after widgets are added under it or it is
// resized, in turns of the event loop of a few milliseconds each, ahead of the window's next
// paint (which Qt posts at a lower priority).
#include <QObject>

class QWidget;

namespace quorvel {

class OwedGeometry final : public QObject {
    Q_OBJECT
public:
    explicit OwedGeometry(QWidget* root);

    // Whether a hidden widget under the root still owes a move or resize event.
    bool owes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _schedule();
    void _turn();

    QWidget* _root;
    bool _scheduled = false;
};

} // namespace quorvel

#pragma once
// The transport of the practice screen: the previous-section button, the round metronome display
// that starts and continues, the next-section button, and under them the metronome's sound
// controls. The buttons run the callbacks of the player's table of named actions, so they do
// what the keys do; the table is rebuilt on every change of the playback holder (the key
// bindings read it through actions()).
#include "components/player/shortcut_actions.h"

#include <QWidget>

namespace quorvel {

class IconButton;
class MetronomeDisplay;
class MetronomeVolume;
class PracticeContext;

class PlayerControl final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideMargin = 32;

    explicit PlayerControl(PracticeContext& practice, QWidget* parent = nullptr);

    // The named actions as they stand; the key bindings of the player are made from them.
    const QList<ShortcutAction>& actions() const { return _actions; }
    void run(PlayerIntent intent) const;

    IconButton* previousButton() const { return _previous; }
    MetronomeDisplay* metronome() const { return _metronome; }
    IconButton* nextButton() const { return _next; }
    MetronomeVolume* metronomeVolume() const { return _volume; }

signals:
    // The table was rebuilt (after a change of the playback holder).
    void actionsChanged();

private:
    void _update();

    PracticeContext& _practice;
    QList<ShortcutAction> _actions;
    IconButton* _previous;
    MetronomeDisplay* _metronome;
    IconButton* _next;
    MetronomeVolume* _volume;
};

} // namespace quorvel

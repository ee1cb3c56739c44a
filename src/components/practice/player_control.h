#pragma once
// The transport of the practice screen: the previous-section button, the round metronome display
// that starts and continues, the next-section button, and under them the metronome's sound
// controls. The buttons and the keys run the callbacks of one table of named actions, kept by
// the player's key map, so a button does exactly what its key does.
#include "actions/practice/shortcut_actions.h"

#include <QWidget>

namespace quorvel {

class IconButton;
class MetronomeDisplay;
class MetronomeVolume;
class PlayerKeyMap;
class PracticeContext;

class PlayerControl final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideMargin = 32;

    explicit PlayerControl(PracticeContext& practice, QWidget* parent = nullptr);

    // The named actions as they stand; the key bindings of the player are made from them.
    const QList<ShortcutAction>& actions() const;
    void run(PlayerIntent intent) const;

    IconButton* previousButton() const { return _previous; }
    MetronomeDisplay* metronome() const { return _metronome; }
    IconButton* nextButton() const { return _next; }
    MetronomeVolume* metronomeVolume() const { return _volume; }

signals:
    // The table was rebuilt (after a change of the playback holder).
    void actionsChanged();

private:
    PlayerKeyMap* _keys;
    IconButton* _previous;
    MetronomeDisplay* _metronome;
    IconButton* _next;
    MetronomeVolume* _volume;
};

} // namespace quorvel

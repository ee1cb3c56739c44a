#pragma once
// The focus rule of the practice screen, enforced here and nowhere else.
//
// While the practice screen shows its player (or the loading view before it), every key and MIDI
// pedal bound to one of the presenter's actions acts whatever was clicked last: a click on a
// practice control (a button, chip, switch, section row or slider, on the screen or in its
// sidebar) never takes the keyboard focus, which those controls take by Tab only. A key goes to
// the presenter from anywhere in the window, and a pedal also while another program is in front
// (the score may be open there), except
// - while a text field has the focus: it gets its typing keys;
// - while a dialog is open, as a window of its own or as a panel drawn over the window: it gets
//   its own keys (Control+1/2/3 still work over it, as the shell binds them);
// - Tab and Shift+Tab, which move the focus.
// A control reached by Tab answers its own keys, Space and Enter on a button, chip, switch or
// row, the arrows, Home and End on a slider, until Escape or a click hands the keys back to the
// player. The pedal's keys (Page Down, Page Up) and MIDI pedals stay the player's even then. A
// key's release always reaches the presenter, so that a press and hold is never left held down
// by a dialog that opened between the two, and the keys held down are let go when the keyboard
// goes to another program. A widget hidden
// while it holds the focus (a drawer closed, a body swapped) hands it back to the screen too,
// rather than to the next control in the Tab order.
//
// Keys are taken before Qt offers them to any shortcut or widget, so neither a focused control
// nor an enclosing binding (the layout's F) can hold one.
#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace quorvel {

class MidiPedals;
class PracticePresenter;
struct MidiPedalEdge;

// Marks a widget whose controls are practice controls (the screen, its sidebar): they take the
// keyboard focus by Tab only, now and as they are made.
void markPracticeArea(QWidget* root);
bool isInPracticeArea(const QWidget* widget);

class PracticeKeyRouter final : public QObject {
    Q_OBJECT
public:
    // `ownsKeys` tells whether the screen shows what the keys drive (the player or the loading
    // view); it is asked only while the screen is visible.
    PracticeKeyRouter(QWidget& screen, PracticePresenter& presenter, std::function<bool()> ownsKeys);
    ~PracticeKeyRouter() override;

    // The control that holds its own keys because Tab reached it; none while the player holds them.
    QWidget* tabHeld() const { return _tabHeld.data(); }
    // The keys go back to the player: the focus goes to the screen itself.
    void handBack();
    // The MIDI pedals' presses go to the presenter under the same rule.
    void listenTo(MidiPedals& pedals);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the screen takes keys and pedals now: the rule's exceptions, but for a control that
    // answers a key itself.
    bool _takesInput() const;
    // Whether the key is the presenter's now.
    bool _routes(const QKeyEvent& key) const;
    void _takePedal(const MidiPedalEdge& edge);
    // The focus leaves a widget being hidden for the screen.
    void _keepFocusOffHidden(QWidget* hidden);
    // Whether the control the focus is on answers this key itself.
    bool _answeredByFocus(const QKeyEvent& key) const;

    QWidget& _screen;
    QPointer<PracticePresenter> _presenter;
    std::function<bool()> _ownsKeys;
    QPointer<QWidget> _tabHeld;
};

} // namespace quorvel

#include "components/practice/practice_key_router.h"

#include "actions/practice/practice_presenter.h"
#include "components/accessibility.h"
#include "platform/midi_pedals.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace quorvel {

namespace {

constexpr char practiceAreaProperty[] = "quorvelPracticeArea";

bool takesTyping(const QWidget* widget)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// A click must not move the focus onto a practice control; Tab still does.
void takeFocusByTabOnly(QWidget* widget)
{
    if ((widget->focusPolicy() & Qt::ClickFocus) && !takesTyping(widget))
        widget->setFocusPolicy(Qt::TabFocus);
}

bool isTabReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

} // namespace

void markPracticeArea(QWidget* root)
{
    root->setProperty(practiceAreaProperty, true);
    takeFocusByTabOnly(root);
    for (QWidget* widget : root->findChildren<QWidget*>())
        takeFocusByTabOnly(widget);
}

bool isInPracticeArea(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (at->property(practiceAreaProperty).toBool())
            return true;
    }
    return false;
}

PracticeKeyRouter::PracticeKeyRouter(QWidget& screen, PracticePresenter& presenter, std::function<bool()> ownsKeys)
    : QObject(&screen)
    , _screen(screen)
    , _presenter(&presenter)
    , _ownsKeys(std::move(ownsKeys))
{
    markPracticeArea(&screen);
    qApp->installEventFilter(this);
    // The releases of keys held while the keyboard goes to another program never come.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && _presenter)
            _presenter->releaseKeys();
    });
}

PracticeKeyRouter::~PracticeKeyRouter()
{
    qApp->removeEventFilter(this);
}

void PracticeKeyRouter::handBack()
{
    _tabHeld.clear();
    _screen.setFocus(Qt::OtherFocusReason);
}

void PracticeKeyRouter::_keepFocusOffHidden(QWidget* hidden)
{
    const QWidget* focus = _screen.window()->focusWidget();
    if (!focus || hidden->window() != _screen.window() || (hidden != focus && !hidden->isAncestorOf(focus)))
        return;
    if (hidden == &_screen || hidden->isAncestorOf(&_screen) || !_screen.isVisible() || !_ownsKeys())
        return;
    handBack();
}

bool PracticeKeyRouter::_answeredByFocus(const QKeyEvent& key) const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || focus != _tabHeld)
        return false;
    switch (key.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return qobject_cast<const QAbstractButton*>(focus) != nullptr;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return qobject_cast<const QAbstractSlider*>(focus) != nullptr;
    default:
        return false;
    }
}

bool PracticeKeyRouter::_takesInput() const
{
    if (!_presenter || !_screen.isVisible() || !_ownsKeys())
        return false;
    // An open dialog keeps its own keys: a window of its own (modal or not) is active, or a panel
    // over the window holds the focus.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    const QWidget* active = QApplication::activeWindow();
    if (active && active != _screen.window())
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return !focus
        || !(focus->window() != _screen.window() || (focus->isVisible() && isInMarkedDialog(focus)) || takesTyping(focus));
}

bool PracticeKeyRouter::_routes(const QKeyEvent& key) const
{
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        return false;
    if (!_takesInput())
        return false;
    if (key.key() == Qt::Key_Escape && _tabHeld && QApplication::focusWidget() == _tabHeld)
        return true;
    if (_answeredByFocus(key))
        return false;
    // With its modifiers: a key with Control is the window's (Control+Q, Control+1) unless a
    // binding names it, and a symbol typed with Shift ("+") is the symbol's key.
    return _presenter->ownsKey(key.keyCombination());
}

void PracticeKeyRouter::listenTo(MidiPedals& pedals)
{
    connect(&pedals, &MidiPedals::pedal, this, &PracticeKeyRouter::_takePedal);
}

void PracticeKeyRouter::_takePedal(const MidiPedalEdge& edge)
{
    if (!_presenter)
        return;
    // A release always goes: it ends a press the presenter may hold, and does nothing else.
    if (!edge.pressed || _takesInput())
        _presenter->handlePedal(edge);
}

bool PracticeKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // Controls made after the screen (tempo chips, section rows, mixer strips) follow the rule
        // as they are first shown.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && isInPracticeArea(widget))
            takeFocusByTabOnly(widget);
        break;
    case QEvent::FocusIn:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == _screen.window())
            _tabHeld = isTabReason(static_cast<QFocusEvent*>(event)->reason()) ? widget : nullptr;
        break;
    case QEvent::Hide:
        // Qt moves the focus off a widget as it is hidden to the next one in the Tab order, as if
        // Tab had been pressed: a button beside a closed drawer would then keep Space and Enter.
        // While the screen shows the player, the focus goes back to the screen instead.
        if (!event->spontaneous() && watched->isWidgetType())
            _keepFocusOffHidden(static_cast<QWidget*>(watched));
        break;
    case QEvent::MouseButtonPress:
        // A click anywhere on the window gives the keys back to the player.
        if (_tabHeld && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == _screen.window()
            && _screen.isVisible() && !isInMarkedDialog(static_cast<QWidget*>(watched)))
            handBack();
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // A key for another window of the program (the preferences) is that window's.
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != _screen.window())
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!_routes(*key))
            break;
        event->accept();
        // Accepting the override keeps the press from every shortcut; the press itself follows.
        if (event->type() == QEvent::ShortcutOverride)
            return true;
        if (key->key() == Qt::Key_Escape && _tabHeld && QApplication::focusWidget() == _tabHeld) {
            handBack();
            return true;
        }
        _presenter->handleKey(key->keyCombination(), key->isAutoRepeat());
        return true;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!watched->isWidgetType() || key->isAutoRepeat() || !_presenter)
            break;
        const bool routed = static_cast<QWidget*>(watched)->window() == _screen.window() && _routes(*key);
        _presenter->handleKeyRelease(key->keyCombination());
        return routed;
    }
    default:
        break;
    }
    return false;
}

} // namespace quorvel

/*
 * Shows one row per practice action and turns the next key or MIDI pedal into a binding for the
 * action being learnt. The id in _learning says which action waits; learn() sets it and starts the
 * learner, which gets keys from an event filter on the whole application and pedals from a signal.
 * The learner's result comes back through _learnt to _bind, which stores it in the presenter or
 * first asks when another action holds it. The presenter's bindingsChanged signal then leads to
 * _refresh, which rewrites the rows, so the code that changes bindings does not touch the labels
 * itself.
 */
#include "components/preferences/pedals_page.h"

#include "actions/binding_learner.h"
#include "actions/practice/practice_presenter.h"
#include "components/announcer.h"
#include "components/app_context.h"
#include "components/outlined_button.h"
#include "components/preferences/page_parts.h"
#include "components/question_dialog.h"
#include "platform/midi_pedals.h"
#include "platform/preference_store.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// None of the answers is 0, the result of a rejected QDialog. A question dismissed that way
// therefore matches no answer here, and the handlers leave the bindings as they are.
constexpr int replaceAnswer = 1;
constexpr int keepAnswer = 2;
constexpr int resetAnswer = 3;

QString quoted(const QString& text)
{
    return QStringLiteral("\u201c%1\u201d").arg(text);
}

OutlinedButton* pageButton(const ThemeProvider& theme, const QString& label, char16_t icon, QWidget* parent)
{
    const QColor text = theme.themeData().onSurface;
    return new OutlinedButton(theme, label, icon, text, withAlpha(text, 0.5), parent);
}

QSpinBox* numberBox(int minimum, int maximum, const QString& suffix, const QString& name, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // The range has to be set before the caller sets a value: a fresh QSpinBox goes from 0 to 99,
    // so a debounce of 250 ms would be cut to 99.
    box->setRange(minimum, maximum);
    box->setSuffix(suffix);
    box->setAccessibleName(name);
    box->setMinimumHeight(32);
    return box;
}

} // namespace

PedalsPage::PedalsPage(AppContext& context, QWidget* parent)
    : PreferencesPage(parent)
    , _theme(context.theme)
    , _practice(context.practice)
    , _pedals(context.midiPedals)
    , _preferences(context.preferences)
    , _learner(new BindingLearner(context.scheduler, this))
{
    // The preferences dialog builds the name of the page's topic button from this one, giving
    // "topic_pedalsPage", so it must be set by the time the constructor returns.
    setObjectName(QStringLiteral("pedalsPage"));
    // The page's news (what was learnt) for a screen reader, whose focus stays on "Learn".
    _announcer = new Announcer(context.scheduler, this);
    _announcer->setObjectName(QStringLiteral("pedalsAnnouncer"));
    QVBoxLayout* column = preferencesColumn(this);
    column->addWidget(preferencesHeading(title(), this));
    column->addWidget(preferencesParagraph(
        QStringLiteral("The keys and pedals that drive the practice screen. Press Learn beside an action, then the "
                       "pedal: a page-turner that types keys and a MIDI foot controller both work. Held for half a "
                       "second, a key or pedal is learnt as a hold, which can do something else than a press."),
        this));
    _midiInputs = preferencesParagraph(QString(), this);
    _midiInputs->setObjectName(QStringLiteral("midiInputs"));
    column->addWidget(_midiInputs);
    _status = preferencesParagraph(QString(), this);
    _status->setObjectName(QStringLiteral("pedalsStatus"));
    _status->setFont(textFont(13, QFont::Medium));
    column->addWidget(_status);

    for (const ShortcutAction& action : practiceActions()) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("pedalRow_") + action.name);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(12);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        const QString description = actionDescription(action);
        QLabel* name = preferencesParagraph(description, row);
        name->setFont(textFont(14, QFont::Medium));
        QLabel* bindings = preferencesParagraph(QString(), row);
        bindings->setObjectName(QStringLiteral("bindings_") + action.name);
        text->addWidget(name);
        text->addWidget(bindings);
        OutlinedButton* learn = pageButton(_theme, QStringLiteral("Learn"), Icons::touchApp, row);
        learn->setObjectName(QStringLiteral("learn_") + action.name);
        OutlinedButton* clear = pageButton(_theme, QStringLiteral("Clear"), Icons::close, row);
        clear->setObjectName(QStringLiteral("clear_") + action.name);
        clear->setAccessibleName(QStringLiteral("Clear the keys and pedals of ") + description);
        layout->addLayout(text, 1);
        layout->addWidget(learn, 0, Qt::AlignVCenter);
        layout->addWidget(clear, 0, Qt::AlignVCenter);
        column->addWidget(row);
        // The click handlers outlive the loop, so they capture copies of the id and the
        // description, not the loop's reference.
        const QString id = action.name;
        // A click on the row that is learning cancels it; a click on another row moves the
        // learning there. The "this->" is needed because the local button named learn hides the
        // method.
        connect(learn, &QAbstractButton::clicked, this, [this, id] {
            if (_learning == id)
                cancelLearning();
            else
                this->learn(id);
        });
        // Learning is cancelled first, since that writes its own status, which would otherwise
        // replace the one set at the end. The bindings are changed in a copy and handed back
        // whole.
        connect(clear, &QAbstractButton::clicked, this, [this, id, description] {
            cancelLearning();
            InputBindings bindings = _practice.bindings();
            bindings.clear(id);
            _practice.setBindings(bindings);
            _setStatus(quoted(description) + QStringLiteral(" has no key or pedal now."));
        });
        // The row keeps plain pointers; the widgets belong to the page through their parents and
        // live as long as it does.
        _rows << Row { id, description, bindings, learn, clear };
    }

    column->addSpacing(8);
    column->addWidget(preferencesHeading(QStringLiteral("MIDI pedals"), this));
    auto* form = new QFormLayout;
    form->setSpacing(12);
    _threshold = numberBox(1, 127, QString(), QStringLiteral("Controller pedal pressed from"), this);
    _threshold->setObjectName(QStringLiteral("midiThreshold"));
    // Both boxes get their values before valueChanged is connected further down, so opening the
    // page writes nothing to the preferences.
    _threshold->setValue(_pedals.threshold());
    _debounce = numberBox(0, 500, QStringLiteral(" ms"), QStringLiteral("Bounces ignored for"), this);
    _debounce->setObjectName(QStringLiteral("midiDebounce"));
    _debounce->setValue(int(_pedals.debounce().count()));
    form->addRow(preferencesParagraph(QStringLiteral("Controller pedal pressed from (of 127)"), this), _threshold);
    form->addRow(preferencesParagraph(QStringLiteral("Bounces ignored for"), this), _debounce);
    column->addLayout(form);

    auto* buttons = new QHBoxLayout;
    _reset = pageButton(_theme, QStringLiteral("Reset to Defaults"), Icons::refresh, this);
    _reset->setObjectName(QStringLiteral("resetBindings"));
    buttons->addWidget(_reset);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    connect(_reset, &QAbstractButton::clicked, this, &PedalsPage::_askToReset);
    // A spin box reports each step of typing: entering 120 over the old value passes through 1 and
    // 12, and each of them is applied and stored on the way.
    connect(_threshold, &QSpinBox::valueChanged, this, [this](int value) {
        _pedals.setThreshold(value);
        _preferences.setReal(PreferenceKeys::midiThreshold, value);
    });
    connect(_debounce, &QSpinBox::valueChanged, this, [this](int value) {
        _pedals.setDebounce(std::chrono::milliseconds(value));
        _preferences.setReal(PreferenceKeys::midiDebounceMs, value);
    });
    // These connections stay in place while nothing is being learnt. A result that arrives then
    // finds _learning empty and is dropped in _learnt.
    connect(_learner, &BindingLearner::learnt, this, &PedalsPage::_learnt);
    connect(&_pedals, &MidiPedals::pedal, _learner, &BindingLearner::pedal);
    connect(&_pedals, &MidiPedals::portsChanged, this, &PedalsPage::_refreshMidiInputs);
    connect(&_practice, &PracticePresenter::bindingsChanged, this, &PedalsPage::_refresh);
    // On the application object the filter sees a key before the focused widget does, whichever
    // widget that is. It also sees the events of other windows, so eventFilter has to sort those
    // out itself.
    qApp->installEventFilter(this);
    // An empty text shows the standing hint without announcing it, so a screen reader is not
    // interrupted when the page is built.
    _setStatus(QString());
    _refresh();
    _refreshMidiInputs();
}

PedalsPage::~PedalsPage()
{
    qApp->removeEventFilter(this);
}

char16_t PedalsPage::icon() const
{
    return Icons::keyboard;
}

// Gives a pointer into _rows, or null for an unknown id. The pointer stays good because rows are
// added in the constructor and nowhere else; adding them later could move them in memory.
const PedalsPage::Row* PedalsPage::_row(const QString& action) const
{
    for (const Row& row : _rows) {
        if (row.action == action)
            return &row;
    }
    return nullptr;
}

OutlinedButton* PedalsPage::learnButton(const QString& action) const
{
    const Row* row = _row(action);
    return row ? row->learn : nullptr;
}

OutlinedButton* PedalsPage::clearButton(const QString& action) const
{
    const Row* row = _row(action);
    return row ? row->clear : nullptr;
}

QString PedalsPage::bindingsText(const QString& action) const
{
    const Row* row = _row(action);
    return row ? row->bindings->text() : QString();
}

QString PedalsPage::statusText() const
{
    return _status->text();
}

QString PedalsPage::midiInputsText() const
{
    return _midiInputs->text();
}

// Rewrites every row from the presenter's bindings and from _learning, so it must run after either
// changes. At most one row matches _learning and shows "Cancel"; with _learning empty all show
// "Learn".
void PedalsPage::_refresh()
{
    const InputBindings& bindings = _practice.bindings();
    for (const Row& row : std::as_const(_rows)) {
        QStringList names;
        // The main and the keypad Enter are written once, as the help writes them.
        for (const InputBinding& binding : bindings.bindingsOf(row.action)) {
            if (const QString name = bindingName(binding); !names.contains(name))
                names << name;
        }
        row.bindings->setText(names.isEmpty() ? QStringLiteral("Nothing bound") : names.join(QStringLiteral(", ")));
        // There is nothing to clear in an empty row, so its button is disabled until something is
        // bound.
        row.clear->setEnabled(!names.isEmpty());
        const bool learning = row.action == _learning;
        row.learn->setText(learning ? QStringLiteral("Cancel") : QStringLiteral("Learn"));
        row.learn->setGlyph(learning ? Icons::close : Icons::touchApp);
        row.learn->setAccessibleName(learning ? QStringLiteral("Cancel learning for ") + row.description
                                              : QStringLiteral("Learn a key or pedal for ") + row.description);
        // "Cancel" and "Learn" differ in width, so the layout is told to ask for the button's size
        // again.
        row.learn->updateGeometry();
    }
}

void PedalsPage::_refreshMidiInputs()
{
    // Availability is tested before the list of ports: without a MIDI system, the text for an
    // empty list would promise that a pedal will be found.
    const QStringList ports = _pedals.openPorts();
    if (!_pedals.isAvailable())
        _midiInputs->setText(QStringLiteral("This computer has no MIDI system (the ALSA sequencer): pedals that type keys "
                                            "work, MIDI pedals do not."));
    else if (ports.isEmpty())
        _midiInputs->setText(QStringLiteral("No MIDI input is connected. A MIDI pedal plugged in is found within two "
                                            "seconds."));
    else
        _midiInputs->setText(QStringLiteral("MIDI inputs: %1.").arg(ports.join(QStringLiteral(", "))));
}

// An empty text stands for "nothing to report": it brings back the hint and stays silent. Any
// other text is shown and announced.
void PedalsPage::_setStatus(const QString& text)
{
    _status->setText(text.isEmpty() ? QStringLiteral("Choose Learn beside the action a pedal should do.") : text);
    if (!text.isEmpty())
        _announcer->announce(QStringLiteral("pedals"), text);
}

// An unknown id changes nothing, not even a learning under way. Otherwise _learning is set before
// _refresh, which reads it to choose the row that shows "Cancel". A second call for another action
// simply takes over.
void PedalsPage::learn(const QString& action)
{
    const Row* row = _row(action);
    if (!row)
        return;
    _learning = action;
    _learner->start();
    _refresh();
    _setStatus(QStringLiteral("Press a key or a pedal for %1; hold it half a second to learn a hold. Esc cancels.")
                   .arg(quoted(row->description)));
}

// Does nothing when no action waits. Callers can therefore call it unconditionally, and the window
// losing focus does not replace the last result with "Nothing learnt."
void PedalsPage::cancelLearning()
{
    if (_learning.isEmpty())
        return;
    _learning.clear();
    _learner->cancel();
    _refresh();
    _setStatus(QStringLiteral("Nothing learnt."));
}

void PedalsPage::_learnt(const InputBinding& binding)
{
    // The action is taken out before anything else happens. If _bind opens a question, this window
    // is deactivated and cancelLearning runs; it must find nothing to cancel, or it would write
    // over the status.
    const QString action = std::exchange(_learning, QString());
    _refresh();
    if (!action.isEmpty())
        _bind(action, binding);
}

// Ends in one of three ways: the action already has the binding and nothing changes, the binding
// is free and is stored at once, or another action holds it and a question decides.
void PedalsPage::_bind(const QString& action, const InputBinding& binding)
{
    const Row* row = _row(action);
    if (!row)
        return;
    const QString name = bindingName(binding);
    InputBindings bindings = _practice.bindings();
    // The action's own bindings are checked before conflicts, so pressing a key it already has is
    // reported as such and never leads to a question.
    if (bindings.bindingsOf(action).contains(binding)) {
        _setStatus(QStringLiteral("%1 already does %2.").arg(name, quoted(row->description)));
        return;
    }
    const std::optional<QString> holder = bindings.conflictFor(action, binding);
    if (!holder) {
        bindings.bind(action, binding);
        _practice.setBindings(bindings);
        _setStatus(QStringLiteral("%1 now does %2.").arg(name, quoted(row->description)));
        return;
    }
    // Another action holds it: the person chooses, and keeping is the answer Enter gives.
    const Row* other = _row(*holder);
    // A holder that has no row on this page is named by its id instead of a description.
    const QString otherDescription = other ? other->description : *holder;
    auto* question = new QuestionDialog(
        _theme, QStringLiteral("%1 Is in Use").arg(name),
        QStringLiteral("%1 already does %2. Use it for %3 instead?").arg(name, quoted(otherDescription), quoted(row->description)),
        { { QStringLiteral("Keep"), withAlpha(_theme.themeData().onSurface, 0.5), keepAnswer },
          { QStringLiteral("Use Instead"), greenColor.lighter(140), replaceAnswer } },
        0, window());
    question->setObjectName(QStringLiteral("bindingConflictQuestion"));
    // The dialog deletes itself once closed. _question is a QPointer, so question() gives null
    // from then on.
    question->setAttribute(Qt::WA_DeleteOnClose);
    _question = question;
    // open() returns at once, so this runs long after _bind has ended and must own all it uses;
    // hence the captured copies, including the row's description.
    connect(question, &QDialog::finished, this, [this, action, binding, name, description = row->description,
                                                 otherDescription](int answer) {
        if (answer != replaceAnswer) {
            _setStatus(QStringLiteral("%1 still does %2.").arg(name, quoted(otherDescription)));
            return;
        }
        // The bindings are read afresh here, because the copy made before the question may be out
        // of date by the time it is answered.
        InputBindings bindings = _practice.bindings();
        bindings.bind(action, binding);
        _practice.setBindings(bindings);
        _setStatus(QStringLiteral("%1 now does %2 instead of %3.").arg(name, quoted(description), quoted(otherDescription)));
    });
    question->open();
}

void PedalsPage::_askToReset()
{
    // The learning ends before the question opens, so keys pressed from now on are not learnt for
    // an action.
    cancelLearning();
    auto* question = new QuestionDialog(
        _theme, QStringLiteral("Reset Pedals?"),
        QStringLiteral("Every action gets its default keys back; the keys and pedals learnt are forgotten."),
        { { QStringLiteral("Cancel"), withAlpha(_theme.themeData().onSurface, 0.5), keepAnswer },
          { QStringLiteral("Reset"), redColor.lighter(130), resetAnswer } },
        0, window());
    question->setObjectName(QStringLiteral("resetBindingsQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    _question = question;
    connect(question, &QDialog::finished, this, [this](int answer) {
        if (answer != resetAnswer)
            return;
        _practice.resetBindings();
        _setStatus(QStringLiteral("Every action has its default keys again."));
    });
    question->open();
}

// Returning true swallows the event. Qt sends a key first as ShortcutOverride, then as KeyPress
// and last as KeyRelease, so one keystroke passes through here several times, and the branches
// must agree about it from start to end.
bool PedalsPage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate && watched == window()) {
        // The keys go elsewhere now; a pedal pressed there is not for this page.
        cancelLearning();
        return false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // Qt delivers a key to the native window object before the focused widget. Skipping objects
    // that are not widgets keeps that first delivery from counting as a press of its own.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeyCombination combination = key->keyCombination();
    // The learner is asked about the bare key, so a key is still recognised as held when Shift
    // goes down or up in the meantime.
    const QKeyCombination plain(combination.key());
    if (type == QEvent::KeyRelease) {
        if (key->isAutoRepeat())
            return _learner->isDown(plain);
        // This is read before keyUp, which tells the learner that the key is let go. A release is
        // swallowed if its press was taken, so no widget receives a release without a press.
        const bool held = _learner->isDown(plain);
        _learner->keyUp(combination);
        return held;
    }
    // The repeats of a key being learnt, or learnt as a hold and not let go yet.
    if (_learner->isDown(plain)) {
        // Swallowing is not enough for a ShortcutOverride: unless it is also accepted, Qt goes on
        // to look for a matching shortcut. This test stands before the one for _learning because a
        // hold is learnt while its key is still down, when _learning is already empty.
        event->accept();
        return true;
    }
    if (_learning.isEmpty())
        return false;
    if (combination.key() == Qt::Key_Tab || combination.key() == Qt::Key_Backtab) {
        // Tab moves on, and leaves the learning.
        if (type == QEvent::KeyPress)
            cancelLearning();
        return false;
    }
    // Only a plain Escape cancels, and it waits for the KeyPress. Were the learning cancelled at
    // the ShortcutOverride, the KeyPress after it would find _learning empty, pass through and
    // close the dialog around the page.
    if (combination == QKeyCombination(Qt::Key_Escape)) {
        event->accept();
        if (type == QEvent::KeyPress)
            cancelLearning();
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        // A key that can be learnt goes to no shortcut while the page waits for it.
        const bool learnable = isBindableKey(bindableKey(combination))
            && bindableKey(combination).keyboardModifiers() == Qt::NoModifier;
        // Accepting makes the key come back as an ordinary KeyPress, which reaches keyDown below.
        // A combination with Ctrl, for example, is not claimed here, so a shortcut that uses it
        // still works during learning.
        if (learnable)
            event->accept();
        return learnable;
    }
    // Repeats of a key the learner holds were caught above. What is left is, for example, a key
    // already down when learning began; it is swallowed but not learnt.
    if (key->isAutoRepeat())
        return true;
    // A taken key is not bound yet: the result comes through the learnt signal. A key refused for
    // its modifiers leaves the learning on, so another can be tried, and one that cannot be bound
    // goes on to the focused widget.
    switch (_learner->keyDown(combination)) {
    case BindingLearner::KeyTaken::taken:
        return true;
    case BindingLearner::KeyTaken::withModifiers:
        _setStatus(QStringLiteral("%1 cannot be learnt: a pedal sends keys without Ctrl, Alt, Shift or Meta. Press a "
                                  "key or a pedal, or Esc.")
                       .arg(QKeySequence(combination).toString(QKeySequence::NativeText)));
        return true;
    case BindingLearner::KeyTaken::notBindable:
        return false;
    }
    return false;
}

} // namespace quorvel

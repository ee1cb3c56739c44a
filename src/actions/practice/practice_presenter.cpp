/*
 * Leads keys, pedals and on-screen controls to the practice actions. Keys and pedals each go
 * through a press and hold recognizer, which calls back into _act() with the binding that was
 * meant; _act() finds the action, tells listeners and runs it. On-screen controls skip the
 * bindings and use trigger(). _bindings is the source and _keys is derived from it, so a change to
 * _bindings must be followed by _rebuildKeyMap().
 */
#include "actions/practice/practice_presenter.h"

#include "platform/preference_store.h"
#include "providers/playlist/playlist_provider.h"

namespace quorvel {

// The recognizers ask _bindings about holds at the time of the call, so they need no rebuilding
// when the bindings are replaced. They pass false to _act() because what they report is not a key
// repeat.
PracticePresenter::PracticePresenter(PlaylistProvider& playlist, NavigationProvider& navigation, Scheduler& scheduler,
                                     Recorder recorder, QObject* parent)
    : QObject(parent)
    , _playlist(playlist)
    , _navigation(navigation)
    , _recorder(recorder)
    , _scheduler(scheduler)
    , _watch(playlist)
    , _clock(_watch, scheduler)
    , _announcements(_watch)
    , _keyGestures(
          scheduler, [this](const InputTrigger& trigger) { return _bindings.hasHold(trigger); },
          [this](const InputBinding& binding) { _act(binding, false); })
    , _pedalGestures(
          scheduler, [this](const InputTrigger& trigger) { return _bindings.hasHold(trigger); },
          [this](const InputBinding& binding) { _act(binding, false); })
{
    connect(&_announcements, &PracticeAnnouncements::announcement, this, &PracticePresenter::announcement);
}

InputBindings PracticePresenter::defaultBindings()
{
    InputBindings bindings;
    for (const ShortcutAction& action : practiceActions()) {
        for (const QKeyCombination& key : action.activators)
            bindings.bind(action.name, InputBinding::key(key));
    }
    return bindings;
}

void PracticePresenter::setBindings(InputBindings bindings)
{
    // Stored before the comparison, so the preferences are written even when the bindings in use
    // are already the same.
    if (_preferences)
        bindings.store(*_preferences);
    if (bindings == _bindings)
        return;
    _bindings = std::move(bindings);
    _rebuildKeyMap();
}

void PracticePresenter::resetBindings()
{
    if (_preferences)
        InputBindings::resetStored(*_preferences);
    InputBindings defaults = defaultBindings();
    if (defaults == _bindings)
        return;
    _bindings = std::move(defaults);
    _rebuildKeyMap();
}

void PracticePresenter::keepBindingsIn(PreferenceStore& preferences)
{
    // Only a pointer is kept, and later changes write through it, so the store must outlive its
    // use here.
    _preferences = &preferences;
    InputBindings stored = InputBindings::stored(preferences, defaultBindings());
    if (stored == _bindings)
        return;
    _bindings = std::move(stored);
    _rebuildKeyMap();
}

void PracticePresenter::_rebuildKeyMap()
{
    // A gesture under way may have changed its meaning; it is dropped rather than finished.
    _keyGestures.cancelAll();
    _pedalGestures.cancelAll();
    _keys = PracticeKeyMap::fromBindings(_bindings);
    // Sent last, so that a slot reading bindings() or keyMap() finds the new ones.
    emit bindingsChanged();
}

QList<QKeyCombination> PracticePresenter::keysOf(PracticeIntent intent) const
{
    if (intent == PracticeIntent::Stop && _playlist.settings().onePedalMode())
        return {};
    return _keys.keysFor(intent);
}

bool PracticePresenter::ownsKey(QKeyCombination key) const
{
    // handleKey() and handleKeyRelease() convert the key in the same way, so ownership, press and
    // release all refer to one trigger.
    const InputTrigger trigger = bindableKey(key);
    return _bindings.actionFor(InputBinding { trigger, InputBinding::Gesture::press }) || _bindings.hasHold(trigger);
}

void PracticePresenter::setModesRowShown(bool shown)
{
    _modesRowShown = shown;
}

bool PracticePresenter::isEnabled(PracticeIntent intent, Source from) const
{
    const ShortcutAction& action = shortcutAction(intent);
    // A hidden modes row disables its actions for keys and pedals as well as for controls.
    if (action.place == ActionPlace::modesRow && !_modesRowShown)
        return false;
    // Performance mode holds back only on-screen controls here; _act() asks as Source::key, for
    // pedals too, and passes this check.
    if (from == Source::control && action.controlIgnoredInPerformanceMode && _playlist.playlist().performanceMode())
        return false;
    return action.enabled(*this);
}

void PracticePresenter::trigger(PracticeIntent intent, Source from)
{
    if (isEnabled(intent, from))
        shortcutAction(intent).callback(*this);
}

bool PracticePresenter::handleKey(QKeyCombination key, bool autoRepeat)
{
    if (!ownsKey(key))
        return false;
    const QKeyCombination trigger = bindableKey(key);
    // Repeats never reach the recognizer, which is told of one down per press. With a hold bound,
    // the repeat is swallowed: nothing acts, yet the key still counts as handled.
    if (autoRepeat) {
        // A held key repeats its press only where no hold can come of it.
        if (!_bindings.hasHold(trigger))
            _act(InputBinding { trigger, InputBinding::Gesture::press }, true);
        return true;
    }
    // A key cannot go down twice: a release went elsewhere (a dialog, another program) and the
    // earlier press is over.
    _keyGestures.cancel(trigger);
    _keyGestures.down(trigger);
    return true;
}

void PracticePresenter::handleKeyRelease(QKeyCombination key)
{
    _keyGestures.up(bindableKey(key));
}

void PracticePresenter::releaseKeys()
{
    _keyGestures.cancelAll();
}

void PracticePresenter::handlePedal(const MidiPedalEdge& edge)
{
    const InputTrigger trigger = edge.control;
    // A control nothing is bound to (a device's other knobs and keys) is nobody's.
    if (edge.pressed && !_bindings.actionFor(InputBinding { trigger, InputBinding::Gesture::press }) && !_bindings.hasHold(trigger))
        return;
    // Only presses are filtered above. A release is passed on whatever the bindings say.
    if (edge.pressed)
        _pedalGestures.down(edge.control);
    else
        _pedalGestures.up(edge.control);
}

void PracticePresenter::_act(const InputBinding& binding, bool autoRepeat)
{
    const std::optional<InputBindings::ActionId> id = _bindings.actionFor(binding);
    // An id may name no row of the table, which leaves the action null and nothing to run.
    const ShortcutAction* action = id ? shortcutActionNamed(*id) : nullptr;
    // The stop keys and pedals are gone in one-pedal mode (both pedals then start and continue).
    const bool acts = action && !(action->intent == PracticeIntent::Stop && _playlist.settings().onePedalMode())
        && (action->repeats || !autoRepeat) && isEnabled(action->intent, Source::key);
    // The signal goes out even when nothing runs, with an empty name. A repeat of a key whose
    // action has repeats off is reported that way.
    const QString name = acts ? action->name : QString();
    // Told before the action runs, so that a log reads the key before what it caused.
    if (const auto* key = std::get_if<QKeyCombination>(&binding.trigger))
        emit keyHandled(*key, name);
    else
        emit pedalHandled(std::get<MidiControl>(binding.trigger), name);
    if (acts)
        action->callback(*this);
}

PracticePresenter::Pages PracticePresenter::pages() const
{
    // Read anew at each call; compare two results with == to notice a page change.
    return { _playlist.images().currentImageSection(), _playlist.images().nextImageSection() };
}

} // namespace quorvel

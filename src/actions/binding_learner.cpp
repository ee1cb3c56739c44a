/*
 * Key and pedal edges go into one press-and-hold recognizer that lets every trigger become a hold,
 * and the first gesture it reports while learning is sent out as learnt and ends the learning.
 * Downs count only between start() and that gesture or cancel(), while ups are forwarded at any
 * time.
 */
#include "actions/binding_learner.h"

namespace quorvel {

BindingLearner::BindingLearner(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , _gestures(
          scheduler, [](const InputTrigger&) { return true; }, [this](const InputBinding& binding) { _learnt(binding); })
{
}

void BindingLearner::start()
{
    // Drops gestures begun earlier, so a key already down cannot complete as the learnt one.
    _gestures.cancelAll();
    _learning = true;
}

void BindingLearner::cancel()
{
    _gestures.cancelAll();
    _learning = false;
}

BindingLearner::KeyTaken BindingLearner::keyDown(QKeyCombination key)
{
    const QKeyCombination bindable = bindableKey(key);
    if (!isBindableKey(bindable))
        return KeyTaken::notBindable;
    if (bindable.keyboardModifiers() != Qt::NoModifier)
        return KeyTaken::withModifiers;
    if (_learning)
        _gestures.down(bindable);
    return KeyTaken::taken;
}

void BindingLearner::keyUp(QKeyCombination key)
{
    // Only the key itself: the modifiers may have changed while it was down.
    _gestures.up(QKeyCombination(key.key()));
}

void BindingLearner::pedal(const MidiPedalEdge& edge)
{
    if (edge.pressed && _learning)
        _gestures.down(edge.control);
    else if (!edge.pressed)
        _gestures.up(edge.control);
}

void BindingLearner::_learnt(const InputBinding& binding)
{
    if (!_learning)
        return;
    // Cleared before the signal, so that a slot calling start() again is not undone on return.
    _learning = false;
    // A program change is over as it is sent; it has no hold.
    const auto* control = std::get_if<MidiControl>(&binding.trigger);
    if (control && control->kind == MidiControl::Kind::programChange)
        emit learnt(InputBinding { binding.trigger, InputBinding::Gesture::press });
    else
        emit learnt(binding);
}

} // namespace quorvel

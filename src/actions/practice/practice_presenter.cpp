#include "actions/practice/practice_presenter.h"

#include "providers/playlist/playlist_provider.h"

namespace quorvel {

PracticePresenter::PracticePresenter(PlaylistProvider& playlist, NavigationProvider& navigation, Scheduler& scheduler,
                                     Recorder recorder, QObject* parent)
    : QObject(parent)
    , _playlist(playlist)
    , _navigation(navigation)
    , _recorder(recorder)
    , _watch(playlist)
    , _clock(_watch, scheduler)
{
}

void PracticePresenter::setKeyMap(PracticeKeyMap keys)
{
    if (keys == _keys)
        return;
    _keys = std::move(keys);
    emit keyMapChanged();
}

QList<QKeyCombination> PracticePresenter::keysOf(PracticeIntent intent) const
{
    if (intent == PracticeIntent::Stop && _playlist.settings().onePedalMode())
        return {};
    return _keys.keysFor(intent);
}

void PracticePresenter::setModesRowShown(bool shown)
{
    _modesRowShown = shown;
}

bool PracticePresenter::isEnabled(PracticeIntent intent, Source from) const
{
    const ShortcutAction& action = shortcutAction(intent);
    if (action.place == ActionPlace::modesRow && !_modesRowShown)
        return false;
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
    const std::optional<PracticeIntent> intent = _keys.intentFor(key);
    if (!intent)
        return false;
    const ShortcutAction& action = shortcutAction(*intent);
    const bool acts = keysOf(*intent).contains(key) && (action.repeats || !autoRepeat) && isEnabled(*intent, Source::key);
    // Told before the action runs, so that a log reads the key before what it caused.
    emit keyHandled(key, acts ? action.name : QString());
    if (acts)
        action.callback(*this);
    return true;
}

PracticePresenter::Pages PracticePresenter::pages() const
{
    return { _playlist.images().currentImageSection(), _playlist.images().nextImageSection() };
}

} // namespace quorvel

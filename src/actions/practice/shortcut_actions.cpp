/*
 * Turns the player's intents into a table of keys, callbacks and button texts, and finds single
 * records in it. The keys are settled when the table is built, whereas the callbacks look at the
 * playlist only when they run, so they act on the section and mixer state of that moment.
 * Callbacks whose work is a coroutine hand it to startDetached with a short description and return
 * at once; the others call the playlist's settings, the metronome or the search dialog directly.
 * The callbacks hold references to the playlist and the navigation, so both must outlive every
 * copy of the table.
 */
#include "actions/practice/shortcut_actions.h"

#include "platform/detached_task.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/fonts.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Waits for the stop to finish before it changes the screen, so the score screen never appears
// while the stop is still under way. Both references are used across the suspension and must stay
// valid until the task ends.
QCoro::Task<void> exitToScore(PlaylistProvider& playlist, NavigationProvider& navigation)
{
    co_await playlist.stop();
    navigation.setScoreScreen();
}

} // namespace

double steppedMetronomeVolume(double volume, int direction)
{
    // Clamping comes before rounding, so 0.95 one step up gives 1.05, then 1.0.
    const double moved = std::clamp(volume + 0.1 * direction, 0.0, 1.0);
    // Rounding keeps binary error from building up over repeated steps: 0.7 + 0.1 comes out just
    // below 0.8 and is brought back to 0.8.
    return std::round(moved * 10.0) / 10.0;
}

QList<ShortcutAction> playerShortcutActions(const PlayerActionContext& context)
{
    // The lambdas capture these locals and not the context, which may be a temporary that is gone
    // when a key is pressed.
    PlaylistProvider& playlist = context.playlist;
    NavigationProvider& navigation = context.navigation;
    const std::function<void()> openFindScore = context.openFindScore;
    // Stop has no keys in one-pedal mode: both pedals then start and continue.
    QList<QKeyCombination> stopKeys;
    // Without keys the stop record still stands in the table, so its button keeps a working
    // callback.
    if (!playlist.settings().onePedalMode())
        stopKeys = { Qt::Key_Space, Qt::Key_PageUp };

    return {
        { PlayerIntent::HandlePreviousSection, { Qt::Key_Left },
          [&playlist] {
              // Checked at each press, not when the table is built: a step is dropped, not queued,
              // while layers are loading.
              if (!playlist.mixer().isLoadingLayers())
                  startDetached(playlist.skipToPreviousSection(), QStringLiteral("stepping to the previous section"));
          },
          QStringLiteral("Previous section. shortcut: left arrow"), Icons::skipPrevious },
        { PlayerIntent::HandleNextSection, { Qt::Key_Right },
          [&playlist] {
              if (!playlist.mixer().isLoadingLayers())
                  startDetached(playlist.skipToNextSection(), QStringLiteral("stepping to the next section"));
          },
          QStringLiteral("Next section. shortcut: right arrow"), Icons::skipNext },
        { PlayerIntent::StartOrContinue, { Qt::Key_Return, Qt::Key_Enter, Qt::Key_PageDown },
          [&playlist] { startDetached(playlist.startOrContinue(), QStringLiteral("starting or continuing")); },
          QStringLiteral("Play/Stop, shortcut: Enter/Space"), Icons::playArrow },
        { PlayerIntent::Stop, stopKeys,
          [&playlist] { startDetached(playlist.stop(), QStringLiteral("stopping")); },
          QStringLiteral("Stop. shortcut: Space"), Icons::stop },
        { PlayerIntent::Loop, { Qt::Key_L },
          [&playlist] { startDetached(playlist.settings().toggleSectionLooped(), QStringLiteral("looping a section")); },
          QStringLiteral("Loop in a section. shortcut: L"), Icons::repeat },
        { PlayerIntent::PerfMode, { Qt::Key_P },
          [&playlist] { playlist.settings().togglePerformanceMode(); }, std::nullopt, std::nullopt },
        { PlayerIntent::Skip, { Qt::Key_S },
          [&playlist] {
              // Without a current section key there is nothing to mark, and the key press does
              // nothing.
              if (const std::optional<QString>& key = playlist.playlist().current().sectionKey)
                  startDetached(playlist.settings().toggleSectionSkipped(*key), QStringLiteral("skipping a section"));
          },
          std::nullopt, std::nullopt },
        { PlayerIntent::Exit, { Qt::Key_Escape },
          [&playlist, &navigation] { startDetached(exitToScore(playlist, navigation), QStringLiteral("leaving for the score")); },
          std::nullopt, std::nullopt },
        { PlayerIntent::AutoContinue, { Qt::Key_A },
          [&playlist] {
              // Only a section that carries an auto-continue value lets the setting be toggled;
              // the pointer is null when there is no current section.
              const Section* section = playlist.playlist().currentSection();
              if (section && section->autoContinue.has_value())
                  playlist.settings().toggleAutoContinue();
          },
          std::nullopt, std::nullopt },
        { PlayerIntent::ToggleMetronomeIntent, { Qt::Key_M }, [&playlist] { playlist.metronome().toggleMuted(); },
          std::nullopt, std::nullopt },
        { PlayerIntent::DecreaseVolumeIntent, { Qt::Key_Comma },
          [&playlist] { playlist.metronome().setVolume(steppedMetronomeVolume(playlist.metronome().volume(), -1)); },
          std::nullopt, std::nullopt },
        { PlayerIntent::IncreaseVolumeIntent, { Qt::Key_Period },
          [&playlist] { playlist.metronome().setVolume(steppedMetronomeVolume(playlist.metronome().volume(), +1)); },
          std::nullopt, std::nullopt },
        { PlayerIntent::EnableMetronomeBellIntent, { Qt::Key_B }, [&playlist] { playlist.metronome().toggleBell(); },
          std::nullopt, std::nullopt },
        { PlayerIntent::OpenGlobalSearchIntent, { Qt::Key_F },
          [openFindScore] {
              // Calling an empty std::function throws, so a context without a dialog opener makes
              // this action do nothing.
              if (openFindScore)
                  openFindScore();
          },
          std::nullopt, std::nullopt },
    };
}

// The table must hold a record for the intent, since Q_ASSERT checks that only in builds with
// assertions enabled. The result points into the table and is valid only as long as that table
// lives unchanged.
const ShortcutAction& shortcutAction(const QList<ShortcutAction>& table, PlayerIntent intent)
{
    const auto found = std::find_if(table.begin(), table.end(), [intent](const ShortcutAction& action) { return action.intent == intent; });
    Q_ASSERT(found != table.end());
    return *found;
}

} // namespace quorvel

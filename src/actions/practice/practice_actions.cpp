/*
 * Builds a constant table that ties each practice intent to its default keys, its condition, its
 * callback and its help text, and looks rows up by intent or by name. The callbacks and conditions
 * hold no state of their own: they reach the playlist, recorder and navigation holders through the
 * presenter they are given. Conditions are kept apart from callbacks, and some callbacks rely on
 * their row's condition having held just before. The table is built on first use and then shared,
 * so the lookups hand out references and pointers into it rather than copies.
 */
#include "actions/practice/practice_actions.h"

#include "actions/practice/practice_presenter.h"
#include "platform/detached_task.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/recorder/audio_setup_provider.h"
#include "providers/recorder/takes_provider.h"
#include "theme/fonts.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Backs the Exit row. Both holders are taken by reference and used again after the suspension, so
// they must outlive the coroutine, which the row starts detached with nobody waiting for it.
QCoro::Task<void> stopThenShowScore(PlaylistProvider& playlist, NavigationProvider& navigation)
{
    // The screen changes only once the stop has completed; navigating first would show the score
    // while the section might still be playing.
    co_await playlist.stop();
    navigation.setScoreScreen();
}

// Fills the condition column for rows that may act at any time, so that every row has a function
// to call and a caller needs no null check.
bool always(const PracticePresenter&)
{
    return true;
}

// Condition of the previous and next section rows: both are held back while the mixer loads
// layers, whereas starting and stopping stay possible during a load.
bool layersNotLoading(const PracticePresenter& presenter)
{
    return !presenter.playlist().mixer().isLoadingLayers();
}

// Shared by the section volume and tempo rows, which have nothing to act on when no section is
// current.
bool hasCurrentSection(const PracticePresenter& presenter)
{
    return presenter.playlist().playlist().currentSection() != nullptr;
}

// Adds a signed step to the current section's own volume, so +0.1 takes 0.5 to 0.6. It looks the
// section up itself instead of relying on the row's condition, and does nothing when there is
// none.
void stepSectionVolume(PracticePresenter& presenter, double step)
{
    PlaylistProvider& playlist = presenter.playlist();
    // Only in the holder: the volume is stored with the section's settings the next time they
    // are saved, also while layers hold the slider still.
    if (const Section* section = playlist.playlist().currentSection())
        playlist.setSectionVolume(section->key, section->sectionVolume + step);
}

// Each row is an aggregate filled by position, so its values must follow the field order of
// ShortcutAction. Of the two plain booleans, the one after the keys is `repeats` and the one after
// the condition is `controlIgnoredInPerformanceMode`. The lambdas must capture nothing, as only
// then do they convert to the plain function pointers the row stores; whatever they need comes
// from the presenter.
QList<ShortcutAction> makeTable()
{
    using P = PracticePresenter;
    const ActionPlace player = ActionPlace::playerControl;
    const ActionPlace modes = ActionPlace::modesRow;
    // The order number places the line within its help category and is independent of the row's
    // position here: StartOrContinue is the third row but has order 1 under playback. Numbers are
    // unique within a category, so a new practice line would take 19.
    const auto line = [](HelpCategory category, int order, const char* text) {
        return std::optional<HelpLine>(HelpLine { category, order, QString::fromUtf8(text) });
    };
    const auto playback = HelpCategory::playback;
    const auto practice = HelpCategory::practice;
    // No default key appears in two rows, and a new row has to keep it so for a key to mean one
    // action. Callbacks return nothing and cannot await, so rows whose work is a task pass it to
    // startDetached, while the others call the holder directly.
    return {
        { PracticeIntent::HandlePreviousSection, QStringLiteral("HandlePreviousSection"), player, { Qt::Key_Left }, true,
          [](P& p) { startDetached(p.playlist().skipToPreviousSection(), QStringLiteral("stepping to the previous section")); },
          layersNotLoading, false, QStringLiteral("Previous section. shortcut: left arrow"), Icons::skipPrevious,
          line(playback, 3, "Previous section") },
        { PracticeIntent::HandleNextSection, QStringLiteral("HandleNextSection"), player, { Qt::Key_Right }, true,
          [](P& p) { startDetached(p.playlist().skipToNextSection(), QStringLiteral("stepping to the next section")); },
          layersNotLoading, false, QStringLiteral("Next section. shortcut: right arrow"), Icons::skipNext,
          line(playback, 4, "Next section") },
        { PracticeIntent::StartOrContinue, QStringLiteral("StartOrContinue"), player,
          { Qt::Key_Return, Qt::Key_Enter, Qt::Key_PageDown }, false,
          [](P& p) { startDetached(p.playlist().startOrContinue(), QStringLiteral("starting or continuing")); }, always,
          false, QStringLiteral("Play/Stop, shortcut: Enter/Space"), Icons::playArrow,
          line(playback, 1, "Start playback / Continue to next section") },
        { PracticeIntent::Stop, QStringLiteral("Stop"), player, { Qt::Key_Space, Qt::Key_PageUp }, true,
          [](P& p) { startDetached(p.playlist().stop(), QStringLiteral("stopping")); }, always, false,
          QStringLiteral("Stop. shortcut: Space"), Icons::stop, line(playback, 2, "Stop playback") },
        { PracticeIntent::Loop, QStringLiteral("Loop"), player, { Qt::Key_L }, true,
          [](P& p) { startDetached(p.playlist().toggleLooped(), QStringLiteral("looping a section")); },
          always, true, QStringLiteral("Loop in a section. shortcut: L"), Icons::repeat,
          line(practice, 1, "Toggle section loop") },
        { PracticeIntent::PerfMode, QStringLiteral("PerfMode"), player, { Qt::Key_P }, true,
          [](P& p) { p.playlist().togglePerformanceMode(); }, always, false, std::nullopt, std::nullopt,
          line(practice, 11, "Toggle performance mode") },
        { PracticeIntent::Skip, QStringLiteral("Skip"), player, { Qt::Key_S }, true,
          [](P& p) {
              // Dereferencing the key is valid only because this row's condition requires
              // `sectionKey` to hold a value; the callback must not run without that check. The
              // recorder and tap rows depend on their conditions in the same way for their
              // pointers.
              const QString key = *p.playlist().playlist().current().sectionKey;
              startDetached(p.playlist().toggleSkipped(key), QStringLiteral("skipping a section"));
          },
          [](const P& p) { return p.playlist().playlist().current().sectionKey.has_value(); }, true, std::nullopt,
          std::nullopt, line(practice, 2, "Toggle section skip") },
        { PracticeIntent::Exit, QStringLiteral("Exit"), player, { Qt::Key_Escape }, true,
          [](P& p) { startDetached(stopThenShowScore(p.playlist(), p.navigation()), QStringLiteral("leaving for the score")); },
          always, false, std::nullopt, std::nullopt, line(HelpCategory::other, 1, "Exit to score view") },
        { PracticeIntent::AutoContinue, QStringLiteral("AutoContinue"), player, { Qt::Key_A }, true,
          [](P& p) { p.playlist().toggleAutoContinue(); },
          [](const P& p) {
              // Tests whether the section has an auto-continue setting at all, not whether it is
              // on: a stored false still enables the key, which could otherwise never switch it
              // back on.
              const Section* section = p.playlist().playlist().currentSection();
              return section && section->autoContinue.has_value();
          },
          false, std::nullopt, std::nullopt, line(practice, 3, "Toggle auto-continue") },
        { PracticeIntent::ToggleMetronomeIntent, QStringLiteral("ToggleMetronomeIntent"), player, { Qt::Key_M }, true,
          [](P& p) { p.playlist().toggleMetronomeMuted(); }, always, false, std::nullopt, std::nullopt,
          line(practice, 6, "Toggle metronome sound") },
        // Each key's help line says what it does: Comma lowers, Period raises.
        { PracticeIntent::DecreaseVolumeIntent, QStringLiteral("DecreaseVolumeIntent"), player, { Qt::Key_Comma }, true,
          [](P& p) { p.playlist().setMetronomeVolume(steppedMetronomeVolume(p.playlist().metronome().volume(), -1)); },
          always, false, std::nullopt, std::nullopt, line(practice, 7, "Decrease metronome sound") },
        { PracticeIntent::IncreaseVolumeIntent, QStringLiteral("IncreaseVolumeIntent"), player, { Qt::Key_Period }, true,
          [](P& p) { p.playlist().setMetronomeVolume(steppedMetronomeVolume(p.playlist().metronome().volume(), +1)); },
          always, false, std::nullopt, std::nullopt, line(practice, 8, "Increase metronome sound") },
        { PracticeIntent::EnableMetronomeBellIntent, QStringLiteral("EnableMetronomeBellIntent"), player, { Qt::Key_B },
          true, [](P& p) { p.playlist().toggleBell(); }, always, false, std::nullopt, std::nullopt,
          line(practice, 9, "Toggle metronome downbeat bell") },
        { PracticeIntent::OpenGlobalSearchIntent, QStringLiteral("OpenGlobalSearchIntent"), player, { Qt::Key_F }, false,
          [](P& p) { p.openFindScore(); }, always, false, std::nullopt, std::nullopt,
          line(practice, 12, "Open [Find score] dialog") },
        { PracticeIntent::OpenSessionDialogIntent, QStringLiteral("OpenSessionDialogIntent"), modes, { Qt::Key_O }, false,
          [](P& p) { p.openSessionDialog(); }, always, false, QStringLiteral("Save/Load session\nKeyboard shortcut [O]"),
          Icons::settings, line(practice, 10, "Save/Load session") },
        { PracticeIntent::IncreaseSectionVolumeIntent, QStringLiteral("IncreaseSectionVolumeIntent"), modes, { Qt::Key_Up },
          true, [](P& p) { stepSectionVolume(p, +0.1); }, hasCurrentSection, false, std::nullopt, std::nullopt,
          line(practice, 4, "Increase current section volume") },
        { PracticeIntent::DecreaseSectionVolumeIntent, QStringLiteral("DecreaseSectionVolumeIntent"), modes,
          { Qt::Key_Down }, true, [](P& p) { stepSectionVolume(p, -0.1); }, hasCurrentSection, false, std::nullopt,
          std::nullopt, line(practice, 5, "Decrease current section volume") },
        // The recorder's two keys. Recording follows the sections played, so the switch acts in
        // performance mode too; a tap counts only while the tap-along calibration runs.
        { PracticeIntent::ToggleRecordingIntent, QStringLiteral("ToggleRecordingIntent"), player, { Qt::Key_R }, false,
          [](P& p) { p.takes()->toggleRecording(); }, [](const P& p) { return p.takes() != nullptr; }, false,
          QStringLiteral("Record the sections you play\nKeyboard shortcut [R]"), Icons::record,
          line(practice, 13, "Toggle recording") },
        { PracticeIntent::TapAlongIntent, QStringLiteral("TapAlongIntent"), player, { Qt::Key_T }, false,
          [](P& p) { p.audioSetup()->tap(); },
          [](const P& p) { return p.audioSetup() != nullptr && p.audioSetup()->isTapping(); }, false,
          QStringLiteral("Tap with each click\nKeyboard shortcut [T]"), Icons::touchApp,
          line(practice, 14, "Tap along with the clicks (latency calibration)") },
        // W for "where": no other row's key, and none a page-turner pedal sends by default.
        { PracticeIntent::WhereAmI, QStringLiteral("WhereAmI"), player, { Qt::Key_W }, false,
          [](P& p) { p.announcements().sayWhereAmI(); }, always, false, std::nullopt, std::nullopt,
          line(HelpCategory::other, 2, "Where am I? Says the section, position, tempo and next section") },
        // The tempo, the ladder and the count-in. Minus and Plus are also the keypad's; Equal is
        // Plus without Shift on keyboards that have it there.
        { PracticeIntent::TempoDownIntent, QStringLiteral("TempoDownIntent"), player, { Qt::Key_Minus }, true,
          [](P& p) { p.playlist().stepTempo(-1); }, hasCurrentSection, false,
          QStringLiteral("One tempo slower. shortcut: Minus"), Icons::remove,
          line(practice, 15, "One recorded tempo slower (while playing, from the next beat)") },
        { PracticeIntent::TempoUpIntent, QStringLiteral("TempoUpIntent"), player, { Qt::Key_Plus, Qt::Key_Equal }, true,
          [](P& p) { p.playlist().stepTempo(+1); }, hasCurrentSection, false,
          QStringLiteral("One tempo faster. shortcut: Plus"), Icons::add,
          line(practice, 16, "One recorded tempo faster (while playing, from the next beat)") },
        { PracticeIntent::LadderStepBackIntent, QStringLiteral("LadderStepBackIntent"), player, { Qt::Key_Backspace }, false,
          [](P& p) { p.playlist().ladderStepBack(); },
          // Performance mode ignores the ladder, its key included.
          [](const P& p) {
              // The section pointer is tested first because it is null when no section is current;
              // a section without a ladder also leaves the key idle.
              const Section* section = p.playlist().playlist().currentSection();
              return section && section->ladder.has_value() && !p.playlist().playlist().performanceMode();
          },
          false, QStringLiteral("Too fast: one rung back. shortcut: Backspace"), Icons::arrowDownward,
          line(practice, 17, "Tempo ladder: one rung back (too fast)") },
        { PracticeIntent::CountInIntent, QStringLiteral("CountInIntent"), player, { Qt::Key_C }, false,
          [](P& p) { p.playlist().toggleCountIn(); }, always, false, std::nullopt, std::nullopt,
          line(practice, 18, "Toggle count-in before a section you start") },
    };
}

} // namespace

// Moves by a tenth, clamps, then rounds, so a volume off the grid lands on it: 0.44 with +1
// becomes 0.54 and gives 0.5. At the ends the clamp holds: 0.97 with +1 becomes 1.07 and gives
// 1.0.
double steppedMetronomeVolume(double volume, int direction)
{
    const double moved = std::clamp(volume + 0.1 * direction, 0.0, 1.0);
    // Rounding keeps binary fractions from piling up over repeated steps: 0.2 + 0.1 is slightly
    // above 0.3 as a double, and comes back here as the nearest double to 0.3.
    return std::round(moved * 10.0) / 10.0;
}

const QList<ShortcutAction>& practiceActions()
{
    // Built once, on the first call, and kept until the program ends. Being const, the list is
    // never changed or reallocated, which keeps the references and pointers from both lookups
    // valid for callers that store them.
    static const QList<ShortcutAction> table = makeTable();
    return table;
}

// Expects every intent to have a row, so a new enumerator needs its row in makeTable before it is
// looked up here.
const ShortcutAction& shortcutAction(PracticeIntent intent)
{
    const QList<ShortcutAction>& table = practiceActions();
    const auto found = std::find_if(table.begin(), table.end(), [intent](const ShortcutAction& action) { return action.intent == intent; });
    // Checked in debug builds only, since Q_ASSERT compiles to nothing when Qt's debug checks are
    // off.
    Q_ASSERT(found != table.end());
    return *found;
}

// Unlike the lookup by intent, this one treats a miss as a normal result, because the name may
// come from stored bindings. Callers must test for null.
const ShortcutAction* shortcutActionNamed(const QString& name)
{
    for (const ShortcutAction& action : practiceActions()) {
        // The match is exact and case-sensitive: "Stop" finds its row, "stop" does not. Renaming a
        // row therefore cuts off bindings stored under its old name.
        if (action.name == name)
            return &action;
    }
    return nullptr;
}

// Every row in the table has a help line at present, so Stop gives "Stop playback"; the name
// covers a row added without one, keeping the text from being empty.
QString actionDescription(const ShortcutAction& action)
{
    return action.help ? action.help->description : action.name;
}

} // namespace quorvel

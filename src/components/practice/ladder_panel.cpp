/*
 * Shows the tempo ladder of the current section and edits it. The panel keeps no ladder of its
 * own: _update reads the one in the provider on each change signal of the practice watch, and the
 * switch and steppers write a whole new value back through setLadder. The steppers share _change,
 * which copies the ladder, lets a callback alter one value and stores the copy only if it differs.
 * Pause and reset go straight to the provider, while the step back goes through the presenter as
 * an intent.
 */
#include "components/practice/ladder_panel.h"

#include "actions/practice/practice_presenter.h"
#include "components/icon_button.h"
#include "components/practice/auto_switch.h"
#include "components/practice/practice_text.h"
#include "components/practice/stepper_field.h"
#include "components/practice/tooltip_toggle.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

QString loopsText(int loops)
{
    return loops == 1 ? QStringLiteral("1 loop") : QStringLiteral("%1 loops").arg(loops);
}

// The tempo one step from `tempo` among the section's, kept at the ends.
int steppedAmong(const QList<int>& tempos, int tempo, int direction)
{
    // Sorted in a copy, so that one step means the next faster or slower tempo whatever order the
    // section lists them in.
    QList<int> sorted = tempos;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype at = sorted.indexOf(tempo);
    // A tempo the section does not have leads to the slowest one, whichever direction was pressed;
    // with no tempos at all the value stays as it is.
    if (at < 0)
        return sorted.isEmpty() ? tempo : sorted.first();
    // With 60, 80 and 100, a step up from 80 gives 100. A step up from 100 asks for index 3, which
    // is clamped to 2 and gives 100 again.
    return sorted[std::clamp<qsizetype>(at + direction, 0, sorted.size() - 1)];
}

} // namespace

// The first case that fits decides the line, so the order is a ranking: no ladder, performance
// mode, no loop, off the ladder, at the target, paused, climbing. It needs nothing but the
// provider, hence static.
QString LadderPanel::describe(const PlaylistProvider& playlist)
{
    const Section* section = playlist.playlist().currentSection();
    if (!section || !section->ladder)
        return QStringLiteral("Climb a looped section one recorded tempo at a time");
    const LadderClimb::Status status = playlist.ladderStatus();
    if (playlist.playlist().performanceMode())
        return QStringLiteral("Performance mode plays the section once: the ladder waits");
    if (!section->looped)
        return QStringLiteral("Loop the section to climb");
    // Rung 0 means that the current tempo is none of the rungs. If the status names no next tempo,
    // the ladder's start is shown in its place.
    if (status.rung == 0)
        return QStringLiteral("%1 bpm is not on the ladder; next: %2 bpm").arg(status.tempo).arg(status.next.value_or(section->ladder->startTempo));
    const QString rung = QStringLiteral("Rung %1 of %2: %3 bpm").arg(status.rung).arg(status.rungs).arg(status.tempo);
    // Tested before the pause, so a paused ladder that has reached its target still reads ", the
    // target".
    if (!status.next)
        return rung + QStringLiteral(", the target");
    if (status.paused)
        return rung + QStringLiteral(", paused");
    // A full line reads, for example, "Rung 2 of 5: 80 bpm · next 90 bpm after 1 loop".
    return rung + QStringLiteral(" · next %1 bpm after %2").arg(*status.next).arg(loopsText(status.passesLeft));
}

LadderPanel::LadderPanel(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _status(practiceLabel(QString(), 12, QFont::Normal, withAlpha(Qt::white, 0.85)))
    , _pause(new IconButton(theme, Icons::pause, QStringLiteral("Pause the ladder")))
    , _reset(new IconButton(theme, Icons::replay, QStringLiteral("Start the ladder again")))
    , _tooFast(new IconButton(theme, *shortcutAction(PracticeIntent::LadderStepBackIntent).icon,
                              *shortcutAction(PracticeIntent::LadderStepBackIntent).tooltip))
    , _details(new QWidget)
{
    setObjectName(QStringLiteral("ladderPanel"));
    // Lambdas below keep these references after the constructor has returned, so the provider and
    // its playlist object have to outlive the panel.
    PlaylistProvider& playlist = practice.playlist();
    const Playlist& list = playlist.playlist();
    // The first callback reads the state from the playlist and the second asks the provider to
    // change it, so the ladder's presence is the only record of on or off.
    _switch = new AutoSwitch(
        theme, practice.watch(), QStringLiteral("Tempo ladder"),
        [&list] { return list.currentSection() && list.currentSection()->ladder.has_value(); },
        [this, &playlist](bool on) {
            const Section* section = playlist.playlist().currentSection();
            // The check for an empty range also covers the dereferenced max_element and
            // min_element below, which need at least one tempo.
            if (!section || section->tempoRange.isEmpty())
                return;
            // Switching off removes the ladder with its values; switching on again computes a
            // fresh one instead of restoring the old.
            if (!on) {
                playlist.setLadder(section->key, std::nullopt);
                return;
            }
            // From the tempo in force up to the fastest recorded one, a rung every two loops.
            const int inForce = playlist.tempo().currentTempo().value_or(section->defaultTempo);
            const int fastest = *std::max_element(section->tempoRange.begin(), section->tempoRange.end());
            const int slowest = *std::min_element(section->tempoRange.begin(), section->tempoRange.end());
            // With 60, 80 and 100 recorded and 80 in force the ladder runs from 80 to 100. With
            // 100 in force there is nothing left to climb, so it starts from 60.
            const int start = inForce < fastest ? inForce : slowest;
            playlist.setLadder(section->key, TempoLadder { start, fastest, 2, false });
        },
        { .scale = 0.5 });
    _switch->setObjectName(QStringLiteral("ladderSwitch"));
    _start = new StepperField(theme, QStringLiteral("From"), QStringLiteral("one tempo slower"), QStringLiteral("one tempo faster"),
                              [this](int direction) {
                                  // The callback uses the current section without a check because
                                  // _change calls it only after finding a section with a ladder.
                                  // It runs before _change returns, so capturing by reference is
                                  // enough.
                                  _change([&](TempoLadder& ladder) {
                                      ladder.startTempo = steppedAmong(_practice.playlist().playlist().currentSection()->tempoRange,
                                                                       ladder.startTempo, direction);
                                  });
                              });
    _target = new StepperField(theme, QStringLiteral("To"), QStringLiteral("one tempo slower"), QStringLiteral("one tempo faster"),
                               [this](int direction) {
                                   _change([&](TempoLadder& ladder) {
                                       ladder.targetTempo = steppedAmong(_practice.playlist().playlist().currentSection()->tempoRange,
                                                                         ladder.targetTempo, direction);
                                   });
                               });
    _loops = new StepperField(theme, QStringLiteral("Step every"), QStringLiteral("one loop fewer"), QStringLiteral("one loop more"),
                              [this](int direction) {
                                  _change([&](TempoLadder& ladder) {
                                      // The number of loops moves by one and stops at the limits
                                      // of TempoLadder; at a limit the value is unchanged and
                                      // _change stores nothing.
                                      ladder.loopsPerStep = std::clamp(ladder.loopsPerStep + direction, TempoLadder::kMinLoops,
                                                                       TempoLadder::kMaxLoops);
                                  });
                              });
    _start->setObjectName(QStringLiteral("ladderStart"));
    _target->setObjectName(QStringLiteral("ladderTarget"));
    _loops->setObjectName(QStringLiteral("ladderLoops"));
    _status->setObjectName(QStringLiteral("ladderStatus"));
    _pause->setObjectName(QStringLiteral("ladderPause"));
    _reset->setObjectName(QStringLiteral("ladderReset"));
    _tooFast->setObjectName(QStringLiteral("ladderTooFast"));
    for (IconButton* button : { _pause, _reset, _tooFast })
        button->setIconSize(18);

    // The switch, where the ladder stands and its buttons; below, what it climbs.
    auto* state = new QHBoxLayout;
    state->setContentsMargins(0, 0, 0, 0);
    state->setSpacing(4);
    state->addWidget(new TooltipToggle(_switch, QStringLiteral("If enabled, the looped section climbs from one recorded "
                                                               "tempo to the next\nat the loop point, every few loops, "
                                                               "up to the target.\nPerformance mode ignores it.")));
    state->addSpacing(12);
    state->addWidget(_status, 1);
    state->addWidget(_pause);
    state->addWidget(_reset);
    state->addWidget(_tooFast);
    // The steppers sit in a widget of their own, so _update can hide the whole row with one call.
    auto* steppers = new QHBoxLayout(_details);
    steppers->setContentsMargins(0, 0, 0, 0);
    steppers->setSpacing(16);
    steppers->addWidget(_start);
    steppers->addWidget(_target);
    steppers->addWidget(_loops);
    steppers->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(state);
    layout->addWidget(_details);

    connect(_pause, &QAbstractButton::clicked, this, [&playlist] { playlist.toggleLadderPaused(); });
    connect(_reset, &QAbstractButton::clicked, this, [&playlist] { playlist.resetLadder(); });
    // Uses the same intent that gave the button its icon and tooltip and that _update asks about
    // for its opacity, so the three stay in agreement.
    connect(_tooFast, &QAbstractButton::clicked, this, [&practice] { practice.trigger(PracticeIntent::LadderStepBackIntent); });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &LadderPanel::_update);
    // Fills the values and hides what does not apply before the first change signal arrives.
    _update();
}

// The section is looked up at each press, so an edit goes to the section that is current now, not
// the one shown when the panel was built. Without a section or a ladder the press does nothing.
void LadderPanel::_change(const std::function<void(TempoLadder&)>& edit)
{
    PlaylistProvider& playlist = _practice.playlist();
    const Section* section = playlist.playlist().currentSection();
    if (!section || !section->ladder)
        return;
    // The edit works on a copy because the section is read-only here; setLadder is the way the
    // change gets back.
    TempoLadder ladder = *section->ladder;
    edit(ladder);
    // A step held at an end leaves the copy equal, and then the provider is not called at all.
    if (ladder != *section->ladder)
        playlist.setLadder(section->key, ladder);
}

void LadderPanel::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const Section* section = playlist.playlist().currentSection();
    const bool has = section && section->ladder;
    _details->setVisible(has);
    for (IconButton* button : { _pause, _reset, _tooFast })
        button->setVisible(has);
    // Set before the early return, since describe also has a text for a section without a ladder,
    // while the steppers below need one to read from.
    setLabelText(_status, describe(playlist));
    if (!has)
        return;
    const TempoLadder& ladder = *section->ladder;
    _start->setValueText(QStringLiteral("%1 bpm").arg(ladder.startTempo));
    _target->setValueText(QStringLiteral("%1 bpm").arg(ladder.targetTempo));
    _loops->setValueText(loopsText(ladder.loopsPerStep));
    const bool ignored = playlist.playlist().performanceMode();
    // In performance mode the steppers keep showing their values but are marked as not in effect,
    // with the reason given.
    for (StepperField* field : { _start, _target, _loops })
        field->setInEffect(!ignored, QStringLiteral("Performance mode ignores the ladder"));
    // The button shows what a press will do, not the present state: a paused ladder gets the play
    // icon and "Resume the ladder".
    _pause->setIcon(ladder.paused ? Icons::playArrow : Icons::pause);
    _pause->setToolTipText(ladder.paused ? QStringLiteral("Resume the ladder") : QStringLiteral("Pause the ladder"));
    // Only the opacity tells that the step back is not possible now; the button itself is not
    // disabled here.
    _tooFast->setOpacity(_practice.isEnabled(PracticeIntent::LadderStepBackIntent) ? 1.0 : 0.4);
}

} // namespace quorvel

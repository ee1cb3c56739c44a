/*
 * Builds the row that sets the count-in and shows its running beat. The controls write to the
 * playlist, the switch by way of a practice intent, and the bar buttons and the beats field take
 * their look from _update when the watch reports a change. _update ends in _follow, which writes
 * the beat being counted; the clock's advances call _follow alone, so the bars and the beats field
 * are not worked out again for each of them.
 */
#include "components/practice/count_in_control.h"

#include "actions/practice/practice_presenter.h"
#include "components/accessibility.h"
#include "components/filled_button.h"
#include "components/practice/auto_switch.h"
#include "components/practice/practice_text.h"
#include "components/practice/stepper_field.h"
#include "components/practice/tooltip_toggle.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvel {

CountInControl::CountInControl(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
    , _practice(practice)
    , _oneBar(new FilledButton(QStringLiteral("1 bar"), theme.themeData().surface))
    , _twoBars(new FilledButton(QStringLiteral("2 bars"), theme.themeData().surface))
    , _counting(practiceLabel(QString(), 12, QFont::Medium))
{
    setObjectName(QStringLiteral("countInControl"));
    PlaylistProvider& playlist = practice.playlist();
    // The functions given to the controls hold the playlist and the presenter by reference, so
    // both must outlive this widget. The switch's new value is ignored: the intent is triggered,
    // and the switch then reads isEnabled() back.
    _switch = new AutoSwitch(
        theme, practice.watch(), QStringLiteral("Count-in"), [&playlist] { return playlist.countIn().isEnabled(); },
        [&practice](bool) { practice.trigger(PracticeIntent::CountInIntent); }, { .scale = 0.5 });
    _switch->setObjectName(QStringLiteral("countInSwitch"));
    _beats = new StepperField(theme, QStringLiteral("Beats a bar"), QStringLiteral("one beat less"), QStringLiteral("one beat more"),
                              [&playlist](int direction) {
                                  // The step starts from the stored setting, not from the number
                                  // on show, which may be the click track's: at a setting of 4, a
                                  // direction of 1 asks for 5.
                                  playlist.setCountInBeatsPerBar(playlist.countIn().beatsPerBar() + direction);
                              });
    _beats->setObjectName(QStringLiteral("countInBeatsPerBar"));
    _oneBar->setObjectName(QStringLiteral("countInOneBar"));
    _twoBars->setObjectName(QStringLiteral("countInTwoBars"));
    for (FilledButton* button : { _oneBar, _twoBars }) {
        button->setFont(textFont(12));
        button->setRadius(12);
        button->setPadding(10);
    }
    _oneBar->setAccessibleName(QStringLiteral("Count in one bar"));
    _twoBars->setAccessibleName(QStringLiteral("Count in two bars"));
    _counting->setObjectName(QStringLiteral("countInBeat"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new TooltipToggle(_switch, QStringLiteral("If enabled, a section you start is counted in with one or two "
                                                                "bars of clicks,\nthe bell on each bar's first beat; the "
                                                                "orchestra comes in on the next beat.\nKeyboard shortcut [C]")));
    layout->addWidget(_oneBar);
    layout->addWidget(_twoBars);
    layout->addSpacing(8);
    layout->addWidget(_beats);
    layout->addWidget(_counting);
    // The stretch takes the spare width, so while there is room the beat text can come and go
    // without moving the controls before it.
    layout->addStretch(1);

    connect(_oneBar, &QAbstractButton::clicked, this, [&playlist] { playlist.setCountInBars(1); });
    connect(_twoBars, &QAbstractButton::clicked, this, [&playlist] { playlist.setCountInBars(2); });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &CountInControl::_update);
    connect(&practice.clock(), &HeardClock::advanced, this, &CountInControl::_follow);
    _update();
}

void CountInControl::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const CountIn& countIn = playlist.countIn();
    const ThemeData& colours = _theme.themeData();
    // Only what changed: the holder tells of every change, and most leave the bars alone.
    for (const auto& [button, bars] : { std::pair(_oneBar, 1), std::pair(_twoBars, 2) }) {
        // With two bars set, the second button gets the highlight and the first the surface
        // colour.
        const QColor fill = countIn.bars() == bars ? colours.highlight : colours.surface;
        if (button->fillColor() != fill) {
            button->setFillColor(fill);
            setAccessiblePressed(button, countIn.bars() == bars);
        }
    }
    // The click track's bars win over the setting where it marks them.
    const SectionClickData* clicks = playlist.metronome().currentClickData();
    // No click data counts as 0, and any number below kMinBeatsPerBar means that the click track
    // does not settle the bars.
    const int marked = clicks ? CountIn::beatsPerBarOf(clicks->clicks) : 0;
    // If the clicks mark 3 and that reaches the minimum, the field shows 3 even with a setting of
    // 4, and is put out of effect with the reason beside it. Otherwise it shows the setting and is
    // in effect.
    _beats->setValueText(QString::number(marked >= CountIn::kMinBeatsPerBar ? marked : countIn.beatsPerBar()));
    _beats->setInEffect(marked < CountIn::kMinBeatsPerBar,
                        QStringLiteral("The click track marks %1 beats a bar").arg(marked));
    // Called here too, so that a change to the count-in shows without waiting for the clock to
    // advance.
    _follow();
}

void CountInControl::_follow()
{
    const CountIn& countIn = _practice.playlist().countIn();
    const int beat = countIn.currentBeat();
    // The text needs both a beat above 0 and a placed count-in, and the second test also guards
    // the read of its beats. Beat 3 of a count-in of 8 reads "3 / 8"; outside a count-in the text
    // is empty, and the accessible name is emptied with it.
    const QString text = beat > 0 && countIn.placed() ? QStringLiteral("%1 / %2").arg(beat).arg(countIn.placed()->beats) : QString();
    setLabelText(_counting, text);
    setAccessibleNameIfChanged(_counting, text.isEmpty() ? QString() : QStringLiteral("Counting in, beat ") + text);
}

} // namespace quorvel

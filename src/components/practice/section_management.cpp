/*
 * Builds three scaled-down switches for the current section's skip, loop and auto-continue
 * settings. Each switch is given one function that reads the setting from the playlist and one
 * that triggers a PracticeIntent on the presenter, so no setting is stored here. The watch's
 * changed signal runs _update, which works out only how faded each switch is.
 */
#include "components/practice/section_management.h"

#include "actions/practice/practice_presenter.h"
#include "components/practice/auto_switch.h"
#include "components/practice/tooltip_toggle.h"
#include "providers/playlist/playlist_provider.h"

#include <QHBoxLayout>

namespace quorvel {

SectionManagement::SectionManagement(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
{
    setObjectName(QStringLiteral("sectionManagement"));
    // The functions below capture this reference and can run after the constructor has returned.
    // They refer to the playlist object itself, so that object has to outlive the switches.
    const Playlist& list = practice.playlist().playlist();
    // The switches run the table's rows as on-screen controls: skip and loop do nothing in
    // performance mode (their keys still act); auto-continue needs a marker to switch.
    _skip = new AutoSwitch(
        theme, practice.watch(), QStringLiteral("Section skipped"),
        [&list] { return list.currentSection() && list.currentSection()->skipped; },
        [&practice](bool) { practice.trigger(PracticeIntent::Skip); }, { .scale = 0.5 });
    _loop = new AutoSwitch(
        theme, practice.watch(), QStringLiteral("Section looped"),
        [&list] { return list.currentSection() && list.currentSection()->looped; },
        [&practice](bool) { practice.trigger(PracticeIntent::Loop); }, { .scale = 0.5 });
    _autoContinue = new AutoSwitch(
        theme, practice.watch(), QStringLiteral("Section auto-continue"),
        [&list] {
            // Fetched anew at each call, because the current section can change between two calls
            // and can be null.
            const Section* section = list.currentSection();
            return section && section->autoContinueMarker && section->autoContinue.value_or(false);
        },
        [&list, &practice](bool) {
            // The marker is tested at the moment of the switch, so a section without one triggers
            // no intent. The bool that the switch passes is not used.
            const Section* section = list.currentSection();
            if (section && section->autoContinueMarker)
                practice.trigger(PracticeIntent::AutoContinue);
        },
        { .scale = 0.5 });
    _skip->setObjectName(QStringLiteral("sectionSkippedSwitch"));
    _loop->setObjectName(QStringLiteral("sectionLoopedSwitch"));
    _autoContinue->setObjectName(QStringLiteral("sectionAutoContinueSwitch"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(new TooltipToggle(_skip, QStringLiteral("If enabled, will skip this section in Practice mode.\n"
                                                              " Will be ignored in Performance mode.\nKeyboard shortcut [S]")));
    layout->addWidget(new TooltipToggle(_loop, QStringLiteral("If enabled, section will repeatedly play in Practice Mode.\n"
                                                              "When Performance Mode is enabled, this setting will be ignored.\n"
                                                              "Keyboard shortcut [L]")));
    layout->addWidget(new TooltipToggle(_autoContinue, QStringLiteral("Set current section auto-continue on/off.\nKeyboard shortcut [A]")));
    layout->addStretch(1);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &SectionManagement::_update);
    // The signal reports later changes only, so the first opacities are set here. All three
    // switches must exist by now, since _update dereferences them.
    _update();
}

// Performance mode decides the first two opacities and the marker the third: in performance mode,
// a section with a marker gives 0.4, 0.4 and 1.0. No current section counts as no marker.
void SectionManagement::_update()
{
    const Playlist& list = _practice.playlist().playlist();
    const bool performance = list.performanceMode();
    const Section* section = list.currentSection();
    _skip->setOpacity(performance ? 0.4 : 1.0);
    _loop->setOpacity(performance ? 0.4 : 1.0);
    _autoContinue->setOpacity(section && section->autoContinueMarker ? 1.0 : 0.4);
}

} // namespace quorvel

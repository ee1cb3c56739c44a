// The practice screen's states: a session of the demo score with stems, played in virtual time
// on the manual device, so that the beat, the ball and the levels are the same in every run.
#include "gallery_driver.h"
#include "gallery_states.h"

#include "app/main_window.h"
#include "components/practice/auto_switch.h"
#include "components/practice/performance_sidebar.h"
#include "platform/run_to_completion.h"
#include "components/app_context.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/tuning_provider.h"

namespace quorvel::tool {

namespace {

// Builds the practice screen's gallery states, each a name, a description, a function that
// prepares the screen and, for some, window sizes of its own. They all pass through one helper
// that makes them virtual-time states, so a preparation moves time on itself, by fixed amounts.
// The usual order is to start practice, change the playlist, then play: playlist tasks are run to
// completion first, so that the sound and the display that follow already reflect them.
GalleryState practiceState(QString name, QString shows, std::function<void(GalleryDriver&)> prepare,
                           QList<QSize> sizes = {})
{
    return virtualTimeState(std::move(name), std::move(shows), std::move(prepare), std::move(sizes));
}

// A tempo of the current section that has no stems, when there is one.
std::optional<int> tempoWithoutStems(const Section& section)
{
    // An empty result has two causes: the section has no stems listed at all, or every tempo in
    // its range has them. The caller treats both alike and leaves the tempo as it is.
    if (!section.tempoRangeLayers)
        return std::nullopt;
    for (int tempo : section.tempoRange) {
        // The first match in the order of tempoRange wins, so the same section gives the same
        // tempo in every run.
        if (!section.tempoRangeLayers->contains(tempo))
            return tempo;
    }
    return std::nullopt;
}

} // namespace

QList<GalleryState> practiceGalleryStates()
{
    // Both movements in the playlist, the first section playing for 1.3 s: the ball between the
    // sides, on the way to the next beat.
    const auto playing = [](GalleryDriver& driver) {
        // Shared by the plain playing state and the narrow one, so the two show the same moment at
        // different window sizes.
        driver.startPractice(2);
        driver.play(1300);
    };
    return {
        practiceState(QStringLiteral("practice-empty"),
                      QStringLiteral("the practice screen with an empty playlist: the sessions panel in its place"),
                      [](GalleryDriver& driver) { driver.showEmptyPlaylistPanel(); }),
        practiceState(QStringLiteral("practice-loading"),
                      QStringLiteral("the loading view while one recording is held back by the service: the files "
                                     "so far and Cancel"),
                      [](GalleryDriver& driver) { driver.startPracticeHeldAt(2, 3); }),
        practiceState(QStringLiteral("practice-playing"),
                      QStringLiteral("the first section playing for 1.3 s: position, progress, the beat shown and the "
                                     "ball between the sides"),
                      playing),
        practiceState(QStringLiteral("practice-tuning"),
                      QStringLiteral("the first section playing for 1.3 s with the orchestra tuned to A = 443 Hz in "
                                     "the preferences: the tuning in the status bar"),
                      [](GalleryDriver& driver) {
                          // The tuning is set before practice starts, so it is in force before
                          // anything is loaded or played.
                          driver.context().tuning.setGlobal(Tuning { 443 });
                          driver.startPractice(2);
                          driver.play(1300);
                      }),
        practiceState(QStringLiteral("practice-next-page"),
                      QStringLiteral("five seconds into the first section with the second skipped: the page of the "
                                     "section that plays next, marked \"Next: C 1\""),
                      [](GalleryDriver& driver) {
                          driver.startPractice(1);
                          PlaylistProvider& playlist = driver.playlist();
                          const QList<Section>& sections = playlist.playlist().sections();
                          // Index 1 is the second section. With a single section nothing is
                          // skipped, and the state just shows that one playing.
                          if (sections.size() > 1)
                              runToCompletion(playlist.toggleSkipped(sections.at(1).key));
                          driver.play(5600);
                      }),
        practiceState(QStringLiteral("practice-performance-mode"),
                      QStringLiteral("performance mode: the title bar in the section's colour, the loop and skip "
                                     "marks grey"),
                      [](GalleryDriver& driver) {
                          driver.startPractice(2);
                          PlaylistProvider& playlist = driver.playlist();
                          // The loop and the skip are set while performance mode is still off; the
                          // picture needs both marks to be there before the mode turns them grey.
                          runToCompletion(playlist.toggleLooped());
                          const QList<Section>& sections = playlist.playlist().sections();
                          // The third section is skipped, not the second, so the skip mark is on a
                          // different row from the loop mark of the current section. A playlist of
                          // two sections or fewer gets no skip mark.
                          if (sections.size() > 2)
                              runToCompletion(playlist.toggleSkipped(sections.at(2).key));
                          playlist.setPerformanceMode(true);
                          driver.play(900);
                      }),
        practiceState(QStringLiteral("practice-layers"),
                      QStringLiteral("stems on while playing: the mixer's strips with their live levels"),
                      [](GalleryDriver& driver) {
                          driver.startPractice(1);
                          // Turning the stems on is finished before any time passes, so the whole
                          // 1.5 s of playing can feed the level meters.
                          runToCompletion(driver.playlist().setLayersEnabled(true));
                          driver.play(1500);
                      }),
        practiceState(QStringLiteral("practice-layers-error"),
                      QStringLiteral("stems asked for at a tempo that has none: the dialog with the affected sections "
                                     "and the tempos that have stems"),
                      [](GalleryDriver& driver) {
                          driver.startPractice(1);
                          PlaylistProvider& playlist = driver.playlist();
                          // The current section can be null, and it may have no tempo without
                          // stems. In either case the tempo stays as it is and the stems are still
                          // asked for below.
                          const Section* section = playlist.playlist().currentSection();
                          const std::optional<int> tempo = section ? tempoWithoutStems(*section) : std::nullopt;
                          if (tempo)
                              runToCompletion(playlist.setUserTempo(*tempo, section->key));
                          driver.advance(0);
                          // The order makes the error: the tempo is moved to one without stems
                          // first, so this request meets a section that cannot satisfy it. The
                          // other way round, the stems would be asked for at the section's earlier
                          // tempo.
                          runToCompletion(playlist.setLayersEnabled(true));
                          driver.advance(0);
                      }),
        practiceState(QStringLiteral("practice-ladder"),
                      QStringLiteral("a tempo ladder from 88 to 104, a rung every two loops, climbing in its third "
                                     "pass: the second rung, the next one and the loops left"),
                      [](GalleryDriver& driver) {
                          driver.startPractice(1);
                          PlaylistProvider& playlist = driver.playlist();
                          const Section* section = playlist.playlist().currentSection();
                          // Without a current section there is no key to hang the ladder on, so
                          // the state stays at the started practice screen.
                          if (!section)
                              return;
                          playlist.setLadder(section->key, TempoLadder { 88, 104, 2, false });
                          // The start tempo's recording loads first.
                          for (int guard = 0; guard < 100 && playlist.appState() == AppState::loading; ++guard)
                              driver.advance(50);
                          // The wait above ends when loading does, or after 100 steps of 50 ms,
                          // which is 5 s of virtual time, so a recording that never arrives can't
                          // hang the gallery. Playing before the load is over would spend part of
                          // this second on loading.
                          driver.play(1000);
                          // Two passes at 88, then 1.5 s into the first at 92.
                          for (int guard = 0; guard < 120 && playlist.ladderStatus().rung < 2; ++guard)
                              driver.advance(1000);
                          // Rungs count from 1 here, so the wait above ends on the second, at 92.
                          // It looks once a second and gives up after 120 s; part of a second may
                          // therefore have passed on the new rung before this 1.5 s is added.
                          driver.advance(1500);
                      }),
        practiceState(QStringLiteral("practice-count-in"),
                      QStringLiteral("a section started with a count-in of two bars, on its third click: the display "
                                     "counts, the count-in says where it is"),
                      [](GalleryDriver& driver) {
                          driver.startPractice(1);
                          PlaylistProvider& playlist = driver.playlist();
                          // The count-in is set up before play, since it comes ahead of the
                          // section. The clicks fall at 60, 685 and 1310 ms, and the fourth would
                          // come at 1935. Playing stops at 1510 ms, 200 ms after the third click
                          // and 425 ms before the next, so a small shift doesn't change the number
                          // shown.
                          playlist.setCountInEnabled(true);
                          playlist.setCountInBars(2);
                          // 60 ms of lead, then a click every 625 ms at 96: the third is heard.
                          driver.play(60 + 2 * 625 + 200);
                      }),
        practiceState(QStringLiteral("practice-narrow"),
                      QStringLiteral("the narrow body below 900 pixels, playing"),
                      playing,
                      { QSize(860, 700), QSize(700, 1000) }),
        practiceState(QStringLiteral("practice-colorized"),
                      QStringLiteral("the sections coloured: the overlay over the section rows and its opacity slider (on a "
                                     "tablet in the drawer)"),
                      [](GalleryDriver& driver) {
                          driver.startPractice(2);
                          driver.play(600);
                          // The side panel is shown before the switch is looked for, because on a
                          // layout that keeps it in a drawer the switch isn't visible until then.
                          driver.showSidePanel();
                          // Through the switch, as a person turns it on: the overlay opacity
                          // comes back (0.25 the first time).
                          for (SectionColorizer* colorizer : driver.app().window().findChildren<SectionColorizer*>()) {
                              // The window can hold more than one colorizer, hidden ones included.
                              // Only a visible one is clicked; a click on a hidden one as well
                              // could toggle the same setting a second time.
                              if (colorizer->isVisible())
                                  colorizer->toggle()->click();
                          }
                          // No virtual time passes here, so the playing position stays at 600 ms
                          // while the click takes effect.
                          driver.advance(0);
                      }),
    };
}

} // namespace quorvel::tool

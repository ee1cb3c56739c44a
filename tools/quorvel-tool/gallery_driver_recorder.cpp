// The gallery driver's way to the recorder: the calibrations, takes recorded against the demo
// orchestra from the manual device's simulated input, and the practice screen's takes panel.
#include "gallery_driver.h"

#include "actions/practice/practice_presenter.h"
#include "app/main_window.h"
#include "components/outlined_button.h"
#include "components/practice/recorder_controls.h"
#include "platform/run_to_completion.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/recorder/audio_setup_provider.h"
#include "providers/recorder/takes_provider.h"

#include <QTest>

namespace quorvel::tool {

namespace {

// Runs a task of the holders while virtual time passes, a frame at a time.
template <typename T>
T whilePlaying(VirtualScheduler* clock, QCoro::Task<T>&& task)
{
    // The clock moves 16 ms at each step of the wait; with a null clock the task is still run, but
    // no virtual time passes for it.
    return runStepping(std::move(task), [clock] {
        if (clock)
            clock->advance(16);
    });
}

} // namespace

void GalleryDriver::calibrateLoopback()
{
    (void)whilePlaying(_virtualTime, context().audioSetup.calibrateLoopback());
    _settle();
}

// Taps lagMs after each click that follows the count-in, until the taps or the clicks run out.
// With finish false the tap-along is left running, so its unfinished state can be shown.
void GalleryDriver::tapAlong(int taps, qint64 lagMs, bool finish)
{
    AudioSetupProvider& setup = context().audioSetup;
    if (!whilePlaying(_virtualTime, setup.startTapAlong()))
        return;
    // The clicks come one interval apart, the first one interval after the start.
    qint64 elapsed = 0;
    int tapped = 0;
    for (int click = 0; click < tap_along::kClicks && tapped < taps; ++click) {
        // Times are counted from the start and turned into steps by taking off what has elapsed.
        // The first step is one interval plus the lag, and each later one exactly one interval, so
        // the lag doesn't add up from tap to tap.
        const qint64 at = qint64(click + 1) * tap_along::kIntervalMs + lagMs;
        advance(at - elapsed);
        elapsed = at;
        // Count-in clicks use up their time without a tap. However many taps are asked for, no
        // more than kClicks - kCountIn are made.
        if (click >= tap_along::kCountIn) {
            context().practice.trigger(PracticeIntent::TapAlongIntent, PracticePresenter::Source::key);
            ++tapped;
        }
    }
    if (finish) {
        // Only the passing of virtual time can end the tap-along here, so each turn of the loop
        // has to advance it.
        while (setup.isTapping())
            advance(tap_along::kIntervalMs);
    }
    _settle();
}

void GalleryDriver::recordFor(qint64 ms)
{
    TakesProvider& takes = context().takes;
    // The intent is a toggle: sent while recording is enabled, it would turn it off. The check
    // lets recordTakes call this for one take after another.
    if (!takes.isRecordingEnabled())
        context().practice.trigger(PracticeIntent::ToggleRecordingIntent);
    play(ms);
}

void GalleryDriver::recordTakes(int count, qint64 ms)
{
    for (int i = 0; i < count; ++i) {
        recordFor(ms);
        (void)runToCompletion(playlist().stop());
        // Virtual time runs on for 200 ms after each stop, before the next take starts or
        // recording is turned off.
        advance(200);
    }
    // Leaves recording disabled, also when count is 0 and it was enabled before the call.
    if (context().takes.isRecordingEnabled())
        context().practice.trigger(PracticeIntent::ToggleRecordingIntent);
    advance(0);
}

void GalleryDriver::nameTakes(const QStringList& names, int starred)
{
    TakesProvider& takes = context().takes;
    const Section* section = playlist().playlist().currentSection();
    QList<Take> listed = section ? takes.takesOfSection(section->key) : QList<Take>();
    // Names and the starred index count from the far end of the provider's list: with three takes,
    // the first name goes to the list's last take. The list is a copy made before the renames, so
    // they can't shift the indices. Takes beyond the names keep their own, and a starred index
    // outside the list, such as -1, stars none.
    std::reverse(listed.begin(), listed.end());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (i < names.size())
            (void)runToCompletion(takes.rename(listed.at(i).id, names.at(i)));
        if (i == starred)
            (void)runToCompletion(takes.setStarred(listed.at(i).id, true));
    }
    advance(0);
}

void GalleryDriver::openTakes()
{
    for (RecorderControls* controls : _app->window().findChildren<RecorderControls*>()) {
        // Hidden controls are found as well, so visibility decides which button gets the click.
        // The loop stops after one click, so a second visible set of controls can't get another.
        if (controls->isVisible()) {
            QTest::mouseClick(controls->takesButton(), Qt::LeftButton);
            break;
        }
    }
    advance(0);
}

void GalleryDriver::listenBack(qint64 ms, double balance)
{
    TakesProvider& takes = context().takes;
    const Section* section = playlist().playlist().currentSection();
    const QList<Take> listed = section ? takes.takesOfSection(section->key) : QList<Take>();
    if (listed.isEmpty())
        return;
    // The balance is set before listening starts, so the playback has it from its beginning.
    takes.setBalance(balance);
    (void)whilePlaying(_virtualTime, takes.listen(listed.first().id));
    advance(ms);
}

void GalleryDriver::compareWithOlder(qint64 ms)
{
    TakesProvider& takes = context().takes;
    const Section* section = playlist().playlist().currentSection();
    const QList<Take> listed = section ? takes.takesOfSection(section->key) : QList<Take>();
    // Comparing needs a second take: the one at index 1, next after the take that listenBack
    // plays.
    if (listed.size() < 2)
        return;
    (void)whilePlaying(_virtualTime, takes.compareWith(listed.at(1).id));
    advance(ms);
}

} // namespace quorvel::tool

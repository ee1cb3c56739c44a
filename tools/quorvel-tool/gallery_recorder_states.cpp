// The recorder's states: the "Audio" preferences with their calibrations, the practice screen
// recording a take, and the takes panel, all in virtual time on the manual device whose
// simulated input brings the output back as a cable would.
#include "gallery_driver.h"
#include "gallery_states.h"

#include "actions/practice/practice_presenter.h"

namespace quorvel::tool {

namespace {

// All three audio states pass this one number to openPreferences, so they open the same page. It
// has to change here if the preferences pages are put in another order.
constexpr int kAudioPage = 2;

// A loopback measurement, then a tap-along 30 ms behind the clicks.
void calibrateBothWays(GalleryDriver& driver)
{
    driver.calibrateLoopback();
    // The last argument decides whether the tap-along is brought to its end. It is true here
    // because the two states that call this function show the result, and false in
    // preferences-audio-tapping, which shows the run still going with its cancel button.
    driver.tapAlong(20, 30, true);
}

} // namespace

QList<GalleryState> recorderGalleryStates()
{
    return {
        virtualTimeState(QStringLiteral("preferences-audio"),
                         QStringLiteral("the audio preferences after a loopback measurement and a tap-along: the devices, "
                                        "the round trip, the taps' offset and the metronome offset it offers"),
                         [](GalleryDriver& driver) {
                             // Both calibrations are done before the page opens, so it comes up
                             // with finished results to show.
                             calibrateBothWays(driver);
                             driver.openPreferences(kAudioPage);
                         }),
        virtualTimeState(QStringLiteral("preferences-audio-calibration"),
                         QStringLiteral("the audio preferences scrolled to the latency: the round trip measured, the "
                                        "tap-along's result and the metronome offset with \"Use Tap-Along\""),
                         [](GalleryDriver& driver) {
                             calibrateBothWays(driver);
                             driver.openPreferences(kAudioPage);
                             // Scrolling comes last, since it looks for a named part of a page
                             // that has to be open by then.
                             driver.scrollPreferencesTo(QStringLiteral("metronomeOffset"));
                         }),
        virtualTimeState(QStringLiteral("preferences-audio-tapping"),
                         QStringLiteral("the audio preferences while the tap-along runs: \"Tap\", the taps so far and "
                                        "\"Cancel Tap-Along\""),
                         [](GalleryDriver& driver) {
                             // The order is the reverse of the two states above: the page opens
                             // and scrolls first, and the unfinished tap-along is then left
                             // running on it for the picture.
                             driver.openPreferences(kAudioPage);
                             driver.scrollPreferencesTo(QStringLiteral("latencyCalibration"));
                             driver.tapAlong(7, 30, false);
                         }),
        virtualTimeState(QStringLiteral("practice-recording"),
                         QStringLiteral("the first section recorded against the orchestra for 3.4 s: the red \"REC\" pill "
                                        "with the section and its time, the Record switch on"),
                         [](GalleryDriver& driver) {
                             driver.startPractice(1);
                             // The time is in milliseconds, so 3400 gives the 3.4 s the
                             // description promises. The two have to change together.
                             driver.recordFor(3400);
                         }),
        virtualTimeState(QStringLiteral("practice-takes"),
                         QStringLiteral("the takes panel over the practice screen: three takes of the section, one "
                                        "starred, the newest heard back with the balance towards the take"),
                         [](GalleryDriver& driver) {
                             driver.startPractice(1);
                             driver.recordTakes(3, 2500);
                             // Two names are given for three takes.
                             driver.nameTakes({ QStringLiteral("Warm-up"), QStringLiteral("Steadier, second phrase") }, 1);
                             driver.openTakes();
                             // The balance runs from -1 (the orchestra alone) over 0 (both) to 1
                             // (the take alone), so 0.4 lies on the take's side of the middle.
                             driver.listenBack(1200, 0.4);
                         }),
        virtualTimeState(QStringLiteral("practice-takes-compare"),
                         QStringLiteral("A/B between two takes of the section: A and B marked on their rows, B heard from "
                                        "where A was, and the switch between them"),
                         [](GalleryDriver& driver) {
                             driver.startPractice(1);
                             // Two takes are the fewest that will do here, because the comparison
                             // below needs an older one beside the one being heard.
                             driver.recordTakes(2, 2500);
                             driver.openTakes();
                             // A take has to be playing before the comparison starts, since B goes
                             // on from the place A had reached. A balance of 0.0 keeps take and
                             // orchestra both audible.
                             driver.listenBack(900, 0.0);
                             driver.compareWithOlder(300);
                         }),
        virtualTimeState(QStringLiteral("practice-takes-narrow"),
                         QStringLiteral("the takes panel over the narrow body, recording on and waiting for the next "
                                        "section (\"Armed\")"),
                         [](GalleryDriver& driver) {
                             driver.startPractice(1);
                             driver.recordTakes(2, 2000);
                             // This intent is a toggle, so it arms the recorder only because
                             // recording is off again once recordTakes has returned. A second
                             // trigger would undo it.
                             driver.context().practice.trigger(PracticeIntent::ToggleRecordingIntent);
                             driver.openTakes();
                         },
                         { QSize(860, 700), QSize(700, 1000) }),
    };
}

} // namespace quorvel::tool

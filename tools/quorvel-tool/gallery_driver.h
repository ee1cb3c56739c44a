#pragma once
// Drives the real program into the states the gallery shows: it starts the application with a
// reachability it decides (online or offline), waits for the holders, types into the search,
// opens dialogs, downloads the published installer into a folder of its own, runs animations to
// their end and grabs the window as a picture.
#include "app/application.h"
#include "platform/reachability.h"
#include "models/score.h"
#include "platform/virtual_scheduler.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace quorvel::audio {
class ManualDevice;
}

namespace quorvel::tool {

// Online while the gallery says so; the service itself is real.
class GalleryReachability final : public Reachability {
public:
    QCoro::Task<bool> isReachable() override;
    void setOnline(bool online);

private:
    bool _online = true;
};

class GalleryDriver {
public:
    // A fresh program with its own documents and preferences, online, at `size`, reporting
    // `runningVersion` as its version (the build's when empty); its update check has run. With
    // `virtualTime` its clock is a virtual one and its sound goes to the manual device, so that
    // a state can play for an exact time and always show the same beat.
    GalleryDriver(const Settings& settings, const QSize& size, const QString& runningVersion = {},
                  bool virtualTime = false);
    ~GalleryDriver();

    Application& app() const { return *_app; }
    AppContext& context() const { return _app->context(); }

    // Switches the connection and fetches the library again, waiting for it.
    void setOnline(bool online);
    void reloadLibrary();
    // Fetches the library again while the service holds the answer back: the loading view.
    void holdLibrary();
    // Fetches the library again while the service answers it with an error: the failure view.
    void failLibrary();
    // Opens every score of the library once, so that they are cached for offline use.
    void cacheLibrary();
    // Moves the first `count` scores of the library into the recently accessed list.
    void openedEarlier(int count);
    // Types into the library screen's search bar (its view opens).
    void typeSearch(const QString& text);
    // Opens the find-score dialog with the F key and types into it.
    void openFindDialog(const QString& text);
    // Shows the navigation panel with the update panel (on a tablet it is in the drawer).
    void showUpdatePanel();
    // Shows the side panel: on the desktop it is always there, on a tablet the drawer opens.
    void showSidePanel();
    // Presses the update panel's download button; the folder picker answers a folder of the
    // driver's. With `holdMidway` the service sends part of the installer and then waits (its
    // test controls), so the picture shows the download running; otherwise it waits for the end.
    void downloadUpdate(bool holdMidway);
    // Presses the button again while the download runs ("Cancel update").
    void cancelUpdate();

    // How the whole-score download of downloadScore() goes.
    enum class ScoreDownload {
        whole,   // every file arrives; waits for "Ready offline"
        held,    // the service holds back the first recording: the picture shows it under way
        refused, // the service refuses the first recording: the download ends failed, with Retry
    };
    // Presses the open score's download button on the score screen.
    void downloadScore(ScoreDownload how);

    // A folder of this driver's own for files a state makes; removed with the driver.
    QString scratchDir() const { return _documents.path(); }

    // Sessions (gallery_driver_sessions.cpp).
    // Opens the library's first score that has `movements` movements or more and puts all of
    // its movements in the playlist; shows the practice screen.
    void fillPlaylist(int movements);
    // Writes saved sessions of the playlist's score, as the session store does, one minute
    // apart from `first`.
    void storeSessions(const QList<QPair<QString, bool /*performance*/>>& sessions, const QDateTime& first);
    // The sessions dialog of the practice screen (its session button or O).
    void openSessionDialog();
    // Scrolls the open sessions dialog's list to a fraction of its length (1.0: the end).
    void scrollSessionList(double fraction);
    // In the open sessions dialog: types `name`, chooses practice, presses "Save New".
    void typeAndSave(const QString& name);
    // The load-only panel in the practice screen's place for an empty playlist.
    void showEmptyPlaylistPanel();
    // Marks the session changed and presses the practice screen's back control.
    void askToSaveBeforeLeaving();

    // Practice (gallery_driver_practice.cpp), on the library's first score with stems.
    // Puts its first `movements` movements in the playlist and starts the session as the score
    // screen's start button does; waits for the player.
    void startPractice(int movements);
    // The same, while the service holds back the recording of the playlist's section `held`
    // (part of it sent, then nothing): the loading view stays on the files before it.
    void startPracticeHeldAt(int movements, int held);
    // Starts playing and lets `ms` of virtual time pass (sound rendered, frames drawn).
    void play(qint64 ms);
    void advance(qint64 ms);
    PlaylistProvider& playlist() const { return context().playlist; }

    // Help (gallery_driver_help.cpp).
    void showHelp(const QString& section);
    void expandFaq(int index);
    void scrollHelp(int pixels);

    // Preferences and the first run (gallery_driver_preferences.cpp).
    // Clears the content service's addresses, as in the preferences; the library is read again
    // (only what is kept on this computer, which for a fresh driver is nothing).
    void forgetService();
    // Opens the preferences (Control+Comma) on the page at `index`.
    void openPreferences(int index);
    // Scrolls the open preferences page until its child of that name is at the top.
    void scrollPreferencesTo(const QString& objectName);

    // The recorder (gallery_driver_recorder.cpp), in virtual time on the manual device, whose
    // simulated input brings the output back 480 frames later at -6 dB.
    // Runs the loopback calibration to its end.
    void calibrateLoopback();
    // Starts the tap-along and taps `taps` of its clicks, each `lagMs` after its click; with
    // `finish` the clicks run out and the result is in.
    void tapAlong(int taps, qint64 lagMs, bool finish);
    // With recording on, plays the current section for `ms` (a take under way).
    void recordFor(qint64 ms);
    // Records `count` takes of the current section, each a whole play of it (stopped at `ms`).
    void recordTakes(int count, qint64 ms);
    // Renames the oldest takes of the current section to `names` (the oldest first) and stars
    // the one at `starred` in that order.
    void nameTakes(const QStringList& names, int starred);
    // Opens the practice screen's takes panel with its button.
    void openTakes();
    // Listens to the newest take of the current section for `ms`, at `balance`.
    void listenBack(qint64 ms, double balance);
    // While listening, compares the take heard with the next older one and listens for `ms`.
    void compareWithOlder(qint64 ms);
    // On the pedals page of the open preferences: "Learn" for the action, then the key pressed
    // and let go.
    void learnPedal(const QString& action, Qt::Key key);

    // Lets pending work finish and animations end, then grabs the window (and a dialog over
    // it, where one is open).
    QImage grab();

    // Spins the event loop until `done` holds or `timeoutMs` passes; false on timeout.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000);

private:
    void _settle();

    // Posts one test control to the service ({"path", ...}); false when it was refused.
    bool _control(const QString& route, const QByteArray& json);
    // The service sends the first `bytes` of `path` and then nothing until the driver goes;
    // false when it takes no test controls.
    bool _holdMidway(const QString& path, int bytes);

    std::optional<Score> _practiceScore();

    QTemporaryDir _documents;
    Settings _settings;
    VirtualScheduler* _virtualTime = nullptr;
    audio::ManualDevice* _manual = nullptr;
    QString _heldPath;
    GalleryReachability* _reachability = nullptr;
    std::unique_ptr<Application> _app;
};

} // namespace quorvel::tool

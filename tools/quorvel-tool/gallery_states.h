#pragma once
// The named states of the screen gallery, each a short script on the driver. Screens add their
// states here as they are built.
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

namespace quorvel {
struct Settings;
}

namespace quorvel::tool {

class GalleryDriver;

struct GalleryState {
    QString name;
    // What the picture shows, for the list the command prints.
    QString shows;
    std::function<void(GalleryDriver&)> prepare;
    // Draws the picture instead of grabbing the window (a piece shown on its own).
    std::function<QImage(GalleryDriver&)> picture = {};
    // The window sizes to draw when none is asked for; empty means 1440×900 and 980×700.
    QList<QSize> sizes = {};
    // The version the program reports as running (the build's when empty): an older one makes
    // the catalogue's published version an update.
    QString runningVersion = {};
    // The program runs in virtual time on the manual audio device (states that play).
    bool virtualTime = false;
    // Changes the settings the program starts with (a state of settings that cannot be used).
    std::function<void(Settings&)> adjustSettings = {};
};

const QList<GalleryState>& galleryStates();
// A state that plays: in virtual time on the manual audio device, at `sizes` (1440×900 and
// 980×700 when empty).
GalleryState virtualTimeState(QString name, QString shows, std::function<void(GalleryDriver&)> prepare,
                              QList<QSize> sizes = {});
// The score screen's states (gallery_score_states.cpp).
QList<GalleryState> scoreGalleryStates();
// The authoring screen's states (gallery_admin_states.cpp).
QList<GalleryState> adminGalleryStates();
// The practice screen's states (gallery_practice_states.cpp).
QList<GalleryState> practiceGalleryStates();
// The practice log on the score screen (gallery_practice_log_states.cpp).
QList<GalleryState> practiceLogGalleryStates();
// The first run, settings that cannot be used and the preferences (gallery_preferences_states.cpp).
QList<GalleryState> preferencesGalleryStates();
// The recorder: the audio preferences, recording and the takes (gallery_recorder_states.cpp).
QList<GalleryState> recorderGalleryStates();

// The pictures of our own screens that the help screen shows, made the same way and saved under
// their asset names (assets/images/<name>.png) at `width` pixels wide.
struct HelpPictureRecipe {
    QString name;
    QString shows;
    QSize windowSize;
    int width;
    std::function<void(GalleryDriver&)> prepare;
    // The part of the window the picture shows (the whole window when none is given).
    std::function<QRect(GalleryDriver&)> area = {};
};

const QList<HelpPictureRecipe>& helpPictureRecipes();
// The score screen's pictures (gallery_score_states.cpp).
QList<HelpPictureRecipe> scoreHelpPictureRecipes();

} // namespace quorvel::tool

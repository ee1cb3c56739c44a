#pragma once
// The places where the practice screen shows pieces that other screens own: the section tempo
// chips and the page image of the score screen, and the session panel, dialog and leaving
// question of the session screens. Each is a factory or an action the program fills in; where
// nothing is given the practice screen uses a small stand-in of its own (practice_stand_ins.h).
#include <QWidget>

#include <functional>

namespace quorvel {

struct AppContext;

struct PracticeSeams {
    // The current section's tempo chips; the widget follows the playback holder by itself.
    std::function<QWidget*(AppContext&)> sectionTempos;
    // The current section's page with the five-second progress line over it.
    std::function<QWidget*(AppContext&)> imageProgress;
    // The load-only session panel shown while the playlist is empty.
    std::function<QWidget*(AppContext&)> sessionPanel;
    // Opens the session dialog in its save-and-load form.
    std::function<void(QWidget* from)> openSessionDialog;
    // Asks whether to save the changed session before leaving; runs `leave` when the answer
    // lets the player go.
    std::function<void(QWidget* from, std::function<void()> leave)> askToSaveBeforeLeaving;
    // Opens the find-score dialog over the window.
    std::function<void(QWidget* from)> openFindScore;
};

} // namespace quorvel

#pragma once
// The surroundings every part of the playback holder works in: time, the audio engine, the
// media cache, the preference store, the holder's one change notification and the session
// epoch. The holder owns it; the parts keep a reference.
#include "providers/playlist/playback_backend.h"
#include "providers/playlist/playlist_media.h"

#include "platform/epoch.h"
#include "platform/scheduler.h"

#include <functional>

namespace quorvel {

class PreferenceStore;

struct PlaybackContext {
    Scheduler& scheduler;
    PlaybackBackend& backend;
    PlaylistMedia& media;
    PreferenceStore& preferences;
    // Tells the screens that something changed; every part calls it after it changed its state.
    std::function<void()> notify;
    // Tells the screens once the events already waiting have been handled, however often it is
    // called meanwhile: for progress that moves a thousand times in a row (the files of a large
    // session as they come in), which would otherwise rebuild every screen each time.
    std::function<void()> notifySoon;
    // Advanced by every session start, player reset and preview. Loads of the session before
    // see it when they resume and drop their result, so they never write into a newer one.
    Epoch session;
};

} // namespace quorvel

/*
 * Folds the holder's notifications into one queued `changed`, with a flag that drops those
 * arriving while one is due.
 */
#include "actions/practice/playback_watch.h"

#include "providers/playlist/playlist_provider.h"

namespace quorvel {

PlaybackWatch::PlaybackWatch(PlaylistProvider& playlist, QObject* parent)
    : QObject(parent)
    , _playlist(playlist)
{
    connect(&playlist, &PlaylistProvider::changed, this, [this] {
        if (_pending)
            return;
        _pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before emitting, so a change made by a listener queues another signal.
                _pending = false;
                emit changed();
            },
            Qt::QueuedConnection);
    });
}

} // namespace quorvel

#pragma once
// The playback holder's changes, as the practice screen's widgets take them: the holder notifies
// several times in one step (and on every frame while playing), and each widget needs only the
// state once the step is done. The watch turns every burst of notifications into one `changed`,
// sent when control returns to the event loop.
#include <QObject>

namespace quorvel {

class PlaylistProvider;

class PlaybackWatch final : public QObject {
    Q_OBJECT
public:
    explicit PlaybackWatch(PlaylistProvider& playlist, QObject* parent = nullptr);

    PlaylistProvider& playlist() const { return _playlist; }

signals:
    void changed();

private:
    PlaylistProvider& _playlist;
    bool _pending = false;
};

} // namespace quorvel

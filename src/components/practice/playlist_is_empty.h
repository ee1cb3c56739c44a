#pragma once
// Shown instead of the player while the playlist is empty and no session is loading: the session
// panel in its load-only form (the session screens make it), so that a saved session can be
// loaded at once.
#include <QWidget>

namespace quorvel {

class PlaylistIsEmpty final : public QWidget {
    Q_OBJECT
public:
    // Takes the panel.
    explicit PlaylistIsEmpty(QWidget* panel, QWidget* parent = nullptr);

    QWidget* panel() const { return _panel; }

private:
    QWidget* _panel;
};

} // namespace quorvel

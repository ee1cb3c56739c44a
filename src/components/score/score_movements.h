#pragma once
// The movements of the open score with the practice playlist under them: one row per movement
// (the movement shown is highlighted; its round button adds it to or takes it from the
// playlist), a hint that points up at those buttons, and the playlist block: the heading
// "Practice Playlist" with the start button, the playlist's score, and its movements in order.
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quorvel {

struct AppContext;
class FadingLabel;
class ScoreMovement;
class StartSessionButton;

class ScoreMovements final : public QWidget {
    Q_OBJECT
public:
    explicit ScoreMovements(AppContext& context, QWidget* parent = nullptr);

    void setTablet(bool tablet);
    const QList<ScoreMovement*>& movements() const { return _rows; }
    ScoreMovement* movement(const QString& key) const;
    StartSessionButton* startButton() const { return _start; }
    QString playlistScoreText() const;
    QString playlistMovementsText() const;
    QString hintText() const;

private:
    void _rebuildIfNeeded();
    void _refresh();

    AppContext& _context;
    QVBoxLayout* _list;
    QList<ScoreMovement*> _rows;
    QStringList _shownKeys;
    QStringList _shownTitles;
    QLabel* _hint;
    StartSessionButton* _start;
    QLabel* _playlistScore;
    FadingLabel* _playlistMovements;
};

} // namespace quorvel

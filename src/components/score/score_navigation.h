#pragma once
// The row above the score's panels: back to the library; the way to the score's Practice panel;
// on the tablet layout the score links
// (the desktop layout has them in its title bar); what is on this computer for offline use,
// with Cancel while a download runs and Retry after one that could not get everything; and the
// download group. The group holds the whole-score download, whose progress ring sits behind its
// button, and either the delete button (the cached copy is current), which asks first and then
// says what it freed, or the update button, a red arrow that keeps turning while the library
// lists a newer revision. Offline the group is faint and its buttons do nothing; the tooltips
// say why.
#include <QCoroTask>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quorvel {

struct AppContext;
class IconButton;
class OutlinedButton;
class ProgressRing;
class ScoreLinks;
class FadingLabel;

class ScoreNavigation final : public QWidget {
    Q_OBJECT
public:
    // The update arrow turns this far, in radians, every cycle.
    static constexpr double turnRadians = 13.0;
    static constexpr int turnMs = 5000;

    explicit ScoreNavigation(AppContext& context, QWidget* parent = nullptr);

    void setTablet(bool tablet);

    IconButton* backButton() const { return _back; }
    OutlinedButton* practiceButton() const { return _practice; }
    IconButton* downloadButton() const { return _download; }
    IconButton* deleteButton() const { return _delete; }
    IconButton* updateButton() const { return _update; }
    ProgressRing* progressRing() const { return _ring; }
    // What is on this computer of the score for offline use.
    FadingLabel* offlineStatus() const { return _offlineStatus; }
    OutlinedButton* cancelDownloadButton() const { return _cancelDownload; }
    OutlinedButton* retryDownloadButton() const { return _retryDownload; }
    ScoreLinks* scoreLinks() const { return _links; }
    bool isTurning() const;
    double groupOpacity() const;
    // Whole-score downloads started here that have not ended yet.
    int downloadsRunning() const { return _downloadsRunning; }

signals:
    // The Practice button: the screen shows the score's Practice panel.
    void practiceRequested();

private:
    void _refresh();
    bool _offline() const;
    void _startDownload();
    void _deleteScore();
    QCoro::Task<void> _deleteLocalCopy();
    QCoro::Task<void> _updateScore();

    AppContext& _context;
    IconButton* _back;
    OutlinedButton* _practice;
    ScoreLinks* _links;
    FadingLabel* _offlineStatus;
    OutlinedButton* _cancelDownload;
    OutlinedButton* _retryDownload;
    QWidget* _group;
    QGraphicsOpacityEffect* _dim;
    ProgressRing* _ring;
    IconButton* _download;
    IconButton* _delete;
    IconButton* _update;
    QVariantAnimation* _turn;
    bool _tablet = false;
    int _downloadsRunning = 0;
};

} // namespace quorvel

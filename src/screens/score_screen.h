#pragma once
// The score screen: the opened score's navigation row, the headings, and the movement and
// section panels, in a column that scrolls; "There was a problem loading the score" when no score
// could be opened, with a button that deletes the score's cached copy when it was set aside as
// unreadable (and the service could not give it again); and, over it all, the replace prompt
// while the playback holder asks for one. The navigation row's Practice button shows the score's
// Practice panel in the column's place; its back button (or Escape) shows the column again.
// Whenever the screen is shown it asks the score holder for the library's score again (which,
// for the open score, only re-checks its revision). It follows the window's width to switch its
// panels between the desktop and the tablet forms.
#include <QWidget>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedLayout;

namespace quorvel {

struct AppContext;
class MvtSections;
class MvtSectionsHead;
class PracticePanel;
class ScoreNavigation;
class ShowPrompt;
class WindowSizeFollower;

class ScoreScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr QLatin1StringView problemText { "There was a problem loading the score" };

    explicit ScoreScreen(AppContext& context, QWidget* parent = nullptr);

    bool isShowingScore() const;
    QString problemShown() const;
    // The problem's button that deletes the cached copy of the score that could not be opened.
    QAbstractButton* deleteCachedCopyButton() const { return _deleteCopy; }
    ScoreNavigation* navigationRow() const { return _navigation; }
    MvtSectionsHead* head() const { return _head; }
    MvtSections* panels() const { return _panels; }
    ShowPrompt* prompt() const { return _prompt; }
    PracticePanel* practicePanel() const { return _practice; }
    bool isShowingPractice() const;
    void showPractice();
    void showColumn();
    QScrollArea* column() const { return _column; }
    bool isTablet() const { return _tablet; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _refresh();
    void _refreshPrompt();
    void _applyWindowSize(const QSize& size);
    void _placePrompt();
    void _onNavigation();
    void _deleteCachedCopy();

    AppContext& _context;
    QStackedLayout* _pages;
    QWidget* _problemPage;
    QLabel* _problem;
    QAbstractButton* _deleteCopy;
    QScrollArea* _column;
    ScoreNavigation* _navigation;
    MvtSectionsHead* _head;
    MvtSections* _panels;
    ShowPrompt* _prompt;
    PracticePanel* _practice;
    WindowSizeFollower* _window;
    bool _tablet = false;
    bool _wasShown = false;
};

} // namespace quorvel

/*
 * Shows an opened score on one of three stacked pages: a problem text, a scrolling column with the
 * movements, or the practice panel. Signals from the score, playlist and navigation providers
 * drive it, and what they hold is read afresh at each one. _refresh chooses the page from whether
 * a score is open, but leaves an open practice panel in place, so only showColumn leads from there
 * back to the column. The prompt lies outside the pages: _refreshPrompt shows and hides it over
 * them as the playlist asks, and moves the keyboard focus with it.
 */
#include "screens/score_screen.h"

#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/outlined_button.h"
#include "components/score/mvt_sections.h"
#include "components/score/mvt_sections_head.h"
#include "components/score/practice_panel.h"
#include "components/score/score_icons.h"
#include "components/score/score_movement.h"
#include "components/score/score_movements.h"
#include "components/score/score_navigation.h"
#include "components/score/show_prompt.h"
#include "components/standart_button.h"
#include "components/window_size_follower.h"
#include "controllers/persistent_data_controller.h"
#include "layout/status_bar.h"
#include "layout/tablet_tab_bar.h"
#include "layout/title_bar.h"
#include "platform/detached_task.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/practice/practice_log_provider.h"
#include "providers/score_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The screen fills the screen area below the bars, less the area's own margins, so that only
// its column scrolls and the prompt stays at its top.
constexpr int desktopAround = TitleBar::height + StatusBar::height + 2 * 8;
// The margins come to 48 pixels here, against 16 on the desktop; _applyWindowSize takes the sum
// for the layout in use off the window's height.
constexpr int tabletAround = TabletTabBar::height + 2 * 24;
constexpr int promptTop = 24;

} // namespace

// Builds the pages, then connects the providers, and last calls the three update methods by hand,
// since the signals tell only of changes after the connection.
ScoreScreen::ScoreScreen(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _pages(new QStackedLayout)
    , _problemPage(new QWidget(this))
    , _problem(new QLabel(QString(problemText), _problemPage))
    , _deleteCopy(new StandartButton(context.theme, QStringLiteral("Delete local copy"), ScoreIcons::deleteScore, redColor,
                                     redColor, [this] { _deleteCachedCopy(); }, OutlinedButton::IconSide::start, _problemPage))
    , _column(new QScrollArea(this))
    , _navigation(new ScoreNavigation(context))
    , _head(new MvtSectionsHead(context))
    , _panels(new MvtSections(context))
    , _prompt(new ShowPrompt(context, this))
    , _practice(new PracticePanel(context))
    , _window(new WindowSizeFollower(this, [this](const QSize& size) { _applyWindowSize(size); }))
{
    setObjectName(QStringLiteral("ScoreScreen"));
    _problem->setObjectName(QStringLiteral("scoreProblem"));
    _problem->setAlignment(Qt::AlignCenter);
    _problem->setFont(textFont(18));
    _problem->setStyleSheet(QStringLiteral("color: white;"));
    _deleteCopy->setObjectName(QStringLiteral("deleteCachedCopy"));
    _deleteCopy->setAccessibleName(QStringLiteral("Delete local copy"));
    auto* problem = new QVBoxLayout(_problemPage);
    problem->addStretch(1);
    problem->addWidget(_problem);
    problem->addSpacing(24);
    problem->addWidget(_deleteCopy, 0, Qt::AlignHCenter);
    problem->addStretch(1);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scoreColumn"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(0);
    column->addWidget(_navigation);
    column->addSpacing(16);
    column->addWidget(_head);
    column->addWidget(_panels);
    column->addStretch(1);
    _column->setObjectName(QStringLiteral("scoreScroll"));
    _column->setAccessibleName(QStringLiteral("Score"));
    _column->setWidgetResizable(true);
    _column->setFrameShape(QFrame::NoFrame);
    _column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _column->setWidget(content);
    // This must follow setWidget, which turns the background fill of the widget it is given on;
    // set earlier, it would be undone and the column would cover what lies behind it.
    content->setAutoFillBackground(false);
    _column->viewport()->setAutoFillBackground(false);

    // The first widget added to a stacked layout becomes the current one, so the problem page is
    // current until _refresh, further down, makes its choice.
    _pages->addWidget(_problemPage);
    _pages->addWidget(_column);
    _pages->addWidget(_practice);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(_pages);

    // The prompt is a child of the screen but in no layout; unless hidden here, it would appear
    // together with the screen.
    _prompt->hide();
    connect(_navigation, &ScoreNavigation::practiceRequested, this, &ScoreScreen::showPractice);
    connect(_practice, &PracticePanel::closeRequested, this, &ScoreScreen::showColumn);
    connect(&context.score, &ScoreProvider::changed, this, &ScoreScreen::_refresh);
    connect(&context.playlist, &PlaylistProvider::changed, this, &ScoreScreen::_refreshPrompt);
    connect(&context.navigation, &NavigationProvider::changed, this, &ScoreScreen::_onNavigation);
    _refresh();
    _refreshPrompt();
    // Built as it is first shown, it opens the library's score as a shown screen does.
    _onNavigation();
}

bool ScoreScreen::isShowingScore() const
{
    return _pages->currentWidget() == _column;
}

QString ScoreScreen::problemShown() const
{
    return isShowingScore() ? QString() : _problem->text();
}

bool ScoreScreen::isShowingPractice() const
{
    return _pages->currentWidget() == _practice;
}

// Does nothing without an open score, in keeping with _refresh, which shows the problem page then.
void ScoreScreen::showPractice()
{
    if (!_context.score.currentScore())
        return;
    _pages->setCurrentWidget(_practice);
    // The keyboard goes on in the panel; no ring, as after any click.
    _practice->backButton()->setFocus(Qt::OtherFocusReason);
}

void ScoreScreen::showColumn()
{
    // Read before _refresh, which may itself leave the practice panel when the score is gone. With
    // a score still open _refresh keeps the panel, so the switch to the column is made below.
    const bool fromPractice = isShowingPractice();
    _refresh();
    if (fromPractice && _context.score.currentScore()) {
        _pages->setCurrentWidget(_column);
        _navigation->practiceButton()->setFocus(Qt::OtherFocusReason);
    }
}

void ScoreScreen::_refresh()
{
    const std::optional<Score>& score = _context.score.currentScore();
    // The score's log is read as soon as the score is open, for its rows and its panel.
    if (score)
        _context.practiceLog.follow(score->id, score->shortTitle);
    // Losing the score closes even the practice panel. With a score open, a change must not throw
    // the player out of the panel, so the column is chosen only from the other pages.
    if (!score)
        _pages->setCurrentWidget(_problemPage);
    else if (!isShowingPractice())
        _pages->setCurrentWidget(_column);
    const std::optional<QString>& id = _context.score.currentScoreId();
    // The button needs all three: no open score, a known id, and a copy of that id set aside in
    // storage.
    _deleteCopy->setVisible(!score && id && _context.storage.hasSetAsideDocument(*id));
}

void ScoreScreen::_deleteCachedCopy()
{
    // The lambda captures nothing and takes what it needs as parameters: those are kept in the
    // coroutine's frame, while captures would go with the lambda object at the first suspension.
    // The context comes separately because the screen may be gone by then; it must itself outlive
    // the task.
    startDetached(
        [](AppContext& context, QPointer<ScoreScreen> self) -> QCoro::Task<void> {
            const Result<qint64> deleted = co_await context.score.deleteLocalCopy();
            // The screen may have been destroyed during the wait, which leaves the pointer null;
            // the library is still read again below.
            if (self) {
                self->_refresh();
                if (MessageBar* bar = MessageBar::of(self)) {
                    MessageBarRequest request;
                    request.text = deleted ? QStringLiteral("The local copy of the score was deleted")
                                           : QStringLiteral("The local copy of the score could not be deleted");
                    request.background = deleted ? greenColor : redColor;
                    bar->showMessage(std::move(request));
                }
            }
            // The library is read again, without it.
            if (deleted) {
                context.navigation.setNavigationIndex(NavigationProvider::library);
                co_await context.library.getLibrary();
            }
        }(_context, this),
        QStringLiteral("deleting the local copy of a score that could not be opened"));
}

void ScoreScreen::_refreshPrompt()
{
    const bool wanted = _context.playlist.playlist().promptVisible();
    if (wanted == _prompt->isVisible())
        return;
    if (wanted) {
        // Filled and placed before it is shown, so that it does not appear with old content or in
        // an old place; raise then puts it above the pages.
        _prompt->refresh();
        _placePrompt();
        _prompt->show();
        _prompt->raise();
        if (isVisible())
            _prompt->closeButton()->setFocus(Qt::TabFocusReason);
        return;
    }
    // Asked before hiding, because Qt takes the focus away from a hidden widget. Without the focus
    // in the prompt, the keyboard is left where it is.
    const bool hadFocus = _prompt->isAncestorOf(QApplication::focusWidget());
    _prompt->hide();
    // Back to where the keyboard was: the movement whose button raised the prompt.
    if (hadFocus) {
        if (const std::optional<Movement>& offered = _context.playlist.playlist().pendingMovement()) {
            if (ScoreMovement* row = _panels->movements()->movement(offered->key))
                row->playlistButton()->setFocus(Qt::TabFocusReason);
        }
    }
}

// Centres the prompt by hand, as no layout does it: with a screen 1000 wide and a box 400 wide, x
// is (1000 - 400) / 2 = 300. It has to run again at each resize.
void ScoreScreen::_placePrompt()
{
    const QSize box = ShowPrompt::boxSize;
    _prompt->setGeometry((width() - box.width()) / 2, promptTop, box.width(), box.height());
}

void ScoreScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _placePrompt();
}

void ScoreScreen::_onNavigation()
{
    const bool shown = _context.navigation.currentIndex() == NavigationProvider::score;
    // Coming to the screen opens the library's score once more, as a newly built screen would;
    // for the score already open that only checks its revision again.
    if (shown && !_wasShown && !_context.library.scoreId().isEmpty())
        startDetached(_context.score.openScore(_context.library.scoreId()), QStringLiteral("reopening the score"));
    // Kept for the next call: the score is reopened only on the step from not shown to shown, not
    // at each navigation change while the screen stays. It must be set after the test above.
    _wasShown = shown;
    // A score that could not be opened leaves the holder as it was: whether its copy was set
    // aside is looked at as the screen is shown.
    if (shown)
        _refresh();
}

void ScoreScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _window->follow();
}

// The height is set at every call, since it changes within one layout too; a window lower than the
// bars gives 0, not a negative height.
void ScoreScreen::_applyWindowSize(const QSize& size)
{
    const bool tablet = quorvel::isTablet(size.width());
    setFixedHeight(std::max(0, size.height() - (tablet ? tabletAround : desktopAround)));
    // The panels are asked as well, so that they and the navigation still get the mode when the
    // remembered value matches but the panels differ.
    if (tablet == _tablet && _panels->isTablet() == tablet)
        return;
    _tablet = tablet;
    _navigation->setTablet(tablet);
    _panels->setTablet(tablet);
}

} // namespace quorvel

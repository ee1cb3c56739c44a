/*
 * Turns what the sessions panel and the back button ask for into saves, loads and dialogs. A panel
 * callback leads to saveSessionAndReport or loadSessionAndReport, which look up the main window's
 * message bar at once and then start a coroutine nobody waits for, so the dialog can close
 * meanwhile. The leaving path passes one function along, from handleBackNavigation through the
 * question to the session dialog, and runs it directly, on "Don't Save", or after a successful
 * save. The application context is passed by reference throughout and has to outlive these
 * callbacks and coroutines.
 */
#include "components/sessions/session_dialogs.h"

#include "actions/leave_practice.h"
#include "actions/session_actions.h"
#include "components/app_context.h"
#include "components/message_bar.h"
#include "components/question_dialog.h"
#include "components/sessions/save_load_session_dialog.h"
#include "platform/detached_task.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/constants.h"
#include "theme/kit_colors.h"

#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace quorvel {

namespace {

constexpr int windowMargin = 24;
constexpr int failureWidth = 560;

// These come back through QDialog::finished, where 0 is QDialog::Rejected; starting at 1 keeps a
// dismissed question apart from the three answers.
enum LeaveAnswer { dontSave = 1, cancelLeaving = 2, saveFirst = 3 };

SessionActionContext actionContext(AppContext& context)
{
    return { context.storage, context.score, context.library, context.playlist, context.preferences };
}

LeavePracticeContext leaveContext(AppContext& context)
{
    return { context.playlist, context.score, context.library, context.navigation };
}

// The default width is read from a fresh request, so a caller that only wants a colour passes that
// same expression for the width, as runSave does.
MessageBarRequest barMessage(QString text, int width = MessageBarRequest().width, QColor background = {})
{
    MessageBarRequest request;
    request.text = std::move(text);
    request.width = width;
    request.background = background;
    return request;
}

// The message bar of the main window, also when asked from inside a dialog.
QPointer<MessageBar> windowBar(QWidget* widget)
{
    // For a widget inside a dialog, window() is the dialog itself, so the loop steps to the window
    // of its parent until one has no parent. A null widget skips the loop.
    QWidget* window = widget ? widget->window() : nullptr;
    while (window && window->parentWidget())
        window = window->parentWidget()->window();
    return QPointer<MessageBar>(MessageBar::of(window));
}

// Name, callback and bar are taken by value because the coroutine goes on after its caller has
// returned. The QPointer turns null if the window goes away during the save.
QCoro::Task<void> runSave(AppContext& context, QPointer<MessageBar> bar, QString name, SessionType type,
                          std::function<void()> afterSave)
{
    Result<void> saved = fail(QString());
    try {
        // An exception is turned into a failed result, so both kinds of failure take the same path
        // below.
        saved = co_await saveCurrentSession(actionContext(context), name, type);
    } catch (const std::exception& failure) {
        saved = fail(QString::fromUtf8(failure.what()));
    }
    if (!saved) {
        // The bar shows a fixed text, so the reason is kept in the log, also when the bar is gone.
        qCWarning(lcDetached).noquote() << "saving session" << name << "failed:" << saved.error();
        if (bar)
            bar->showMessage(barMessage(QStringLiteral("Session save failed")));
        // Ending here keeps `afterSave` from running: when leaving, a failed save must not take
        // the user away from the session.
        co_return;
    }
    if (bar)
        bar->showMessage(barMessage(QStringLiteral("Session saved successfully"), MessageBarRequest().width, greenColor));
    // Not tied to the bar: the follow-up runs even if there was nowhere to show the message.
    if (afterSave)
        afterSave();
}

QCoro::Task<void> runLoad(AppContext& context, QPointer<MessageBar> bar, UserSession session, SessionLoadPlace place)
{
    Result<QString> loaded = fail(QString());
    try {
        loaded = co_await loadSavedSession(actionContext(context), session);
    } catch (const std::exception& failure) {
        // The prefix is added only to an exception's text; an error returned by the load is shown
        // as it is.
        loaded = fail(QStringLiteral("Failed to load session: ") + QString::fromUtf8(failure.what()));
    }
    if (!loaded) {
        if (bar)
            bar->showMessage(barMessage(loaded.error(), failureWidth, redColor));
        co_return;
    }
    // The session already sets performance mode from its kind; the panel says it once more.
    if (place == SessionLoadPlace::emptyPlaylistPanel && session.type == SessionType::performance)
        context.playlist.setPerformanceMode(true);
    // Checked only after the performance mode is set, since that must happen with or without a
    // bar.
    if (!bar)
        co_return;
    if (place == SessionLoadPlace::sessionDialog)
        bar->showMessage(barMessage(*loaded, failureWidth, greenColor));
    else
        bar->showMessage(barMessage(*loaded, failureWidth));
}

// Sections of movements 2, 0, 2, 1 give 2, 0, 1: a repeated movement keeps its first place.
QList<int> playlistMovementNumbers(const PlaylistProvider& engine)
{
    QList<int> numbers;
    for (const Section& section : engine.playlist().sections()) {
        if (!numbers.contains(section.movementIndex))
            numbers << section.movementIndex;
    }
    return numbers;
}

} // namespace

// The panel may come without a parent: adding it to the layout makes it a child of this box, which
// then deletes it.
SessionDialogBox::SessionDialogBox(AppContext& context, SaveLoadSessionDialog* panel, QWidget* parent)
    : RoundedDialog(context.theme, parent)
    , _panel(panel)
{
    setObjectName(QStringLiteral("sessionDialog"));
    setWindowTitle(QStringLiteral("Sessions"));
    setAccessibleName(QStringLiteral("Sessions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    connect(panel, &SaveLoadSessionDialog::closeRequested, this, &QDialog::accept);
}

void SessionDialogBox::showEvent(QShowEvent* event)
{
    _fitToWindow();
    RoundedDialog::showEvent(event);
}

void SessionDialogBox::_fitToWindow()
{
    // Within the window that opened it, as large as its content wants up to 700 × 800.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    // A window of 900 × 700 leaves 852 × 652, so the box is 700 wide and at most 652 high. Without
    // a parent window, 1000 × 1000 lets the panel's own limits decide.
    const QSize room = over ? over->size() - QSize(2 * windowMargin, 2 * windowMargin) : QSize(1000, 1000);
    const QSize wanted = _panel->sizeHint();
    const QSize size(std::min(SaveLoadSessionDialog::maximumWidth, room.width()),
                     std::min({ SaveLoadSessionDialog::maximumHeight, room.height(), wanted.height() }));
    resize(size);
    if (over)
        move(over->mapToGlobal(QPoint((over->width() - size.width()) / 2, (over->height() - size.height()) / 2)));
}

void saveSessionAndReport(AppContext& context, QWidget* window, const QString& name, SessionType type,
                          std::function<void()> afterSave)
{
    // The bar is looked up before the task starts, while `window` is still at hand; the coroutine
    // never keeps the raw window pointer.
    startDetached(runSave(context, windowBar(window), name, type, std::move(afterSave)), QStringLiteral("saving a session"));
}

void loadSessionAndReport(AppContext& context, QWidget* window, const UserSession& session, SessionLoadPlace place)
{
    startDetached(runLoad(context, windowBar(window), session, place), QStringLiteral("loading a session"));
}

SessionDialogBox* showSessionDialog(AppContext& context, QWidget* over, std::function<void()> afterSave)
{
    // The box is made a child of this window and owns the panel with its callbacks, so the window
    // pointer they capture lasts as long as they do.
    QWidget* window = over->window();
    const PlaylistProvider& engine = context.playlist;
    const std::optional<Score>& score = engine.playlist().currentScore();
    SessionDialogInputs inputs;
    // Without a score the name starts with nothing; saving it then fails and says so.
    inputs.scoreName = score ? score->pathName : QString();
    inputs.movementNumbers = playlistMovementNumbers(engine);
    // Must be read before `afterSave` is moved into the save callback below, after which its state
    // is unspecified.
    const bool leaving = bool(afterSave);
    inputs.onSave = [&context, window, afterSave = std::move(afterSave)](const QString& name, SessionType type) {
        saveSessionAndReport(context, window, name, type, afterSave);
    };
    inputs.onLoad = [&context, window, leaving](const UserSession& session) {
        // Asked while leaving, the dialog is for saving: a load does nothing.
        if (!leaving)
            loadSessionAndReport(context, window, session, SessionLoadPlace::sessionDialog);
    };
    auto* panel = new SaveLoadSessionDialog(context, std::move(inputs));
    auto* box = new SessionDialogBox(context, panel, window);
    // The box deletes itself on closing, so the returned pointer must not be used after that;
    // open() returns at once without waiting for an answer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

SaveLoadSessionDialog* createPlaylistIsEmptyPanel(AppContext& context, QWidget* parent)
{
    // The load reports in the window the panel stands in, known once the panel exists.
    auto place = std::make_shared<QPointer<QWidget>>();
    // With no score name set, the panel takes its load-only form.
    SessionDialogInputs inputs;
    inputs.onLoad = [&context, place](const UserSession& session) {
        loadSessionAndReport(context, place->data(), session, SessionLoadPlace::emptyPlaylistPanel);
    };
    auto* panel = new SaveLoadSessionDialog(context, std::move(inputs), parent);
    *place = panel;
    return panel;
}

QuestionDialog* handleBackNavigation(AppContext& context, QWidget* over)
{
    // Either run right away or handed to the question, so both ways of leaving end in the same
    // navigation.
    const auto back = [&context] {
        startDetached(navigateBackToScore(leaveContext(context)), QStringLiteral("going back to the score"));
    };
    if (!leaveNeedsSaveQuestion(context.playlist)) {
        back();
        return nullptr;
    }
    return askToSaveBeforeLeaving(context, over, back);
}

QuestionDialog* askToSaveBeforeLeaving(AppContext& context, QWidget* over, std::function<void()> leave)
{
    QWidget* window = over->window();
    auto* question = new QuestionDialog(
        context.theme, QStringLiteral("Save Session?"),
        QStringLiteral("Would you like to save your current session before leaving?"),
        { { QStringLiteral("Don't Save"), redColor.lighter(130), dontSave },
          { QStringLiteral("Cancel"), atAlpha(KitColors::white, 128), cancelLeaving },
          { QStringLiteral("Save"), greenColor.lighter(140), saveFirst } },
        1, window);
    question->setObjectName(QStringLiteral("saveSessionQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard(window);
    // "Cancel" and a dismissed question match neither branch, so nothing happens. For "Save",
    // passing `leave` as `afterSave` also puts the session dialog in its leaving form, where
    // loading is switched off.
    QObject::connect(question, &QDialog::finished, window, [&context, guard, leave = std::move(leave)](int answer) {
        if (!guard)
            return;
        if (answer == dontSave)
            leave();
        else if (answer == saveFirst)
            showSessionDialog(context, guard, leave);
    });
    question->open();
    return question;
}

} // namespace quorvel

/*
 * Builds the panel that lists saved sessions and, when a score name is given, also offers to save
 * a new one. The sessions are read by a coroutine that starts in the constructor and runs again
 * after a deletion; _isLoading marks the time in between. A save passes through validateAndSave(),
 * which may wait for the list or ask about overwriting before _startSave() hands name and type to
 * the onSave callback. Loading likewise goes out through onLoad, so this code writes no session
 * itself. The coroutines hold the service by shared pointer and the panel by a guarded one,
 * because the panel can be gone when they resume.
 */
#include "components/sessions/save_load_session_dialog.h"

#include "actions/session_service.h"
#include "components/app_context.h"
#include "components/question_dialog.h"
#include "components/rounded_card.h"
#include "components/separator_line.h"
#include "components/sessions/session_list.h"
#include "components/sessions/session_name_field.h"
#include "components/sessions/session_type_button.h"
#include "components/standart_button.h"
#include "platform/detached_task.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace quorvel {

namespace {

const QColor quietGrey = KitColors::zinc400;
const QColor boxBorder = KitColors::zinc700;
constexpr int innerSpace = 24;

// The values start at 1 because a QDialog dismissed with Escape finishes with 0, which then
// matches neither answer. keep has the same value as QDialog::Accepted, so test for overwrite by
// name.
enum OverwriteAnswer { keep = 1, overwrite = 2 };

QLabel* greyLabel(const QString& text, int size, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textFont(size));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(quietGrey)));
    return label;
}

// The parameters are taken by value because the coroutine outlives the call that started it; a
// reference could dangle after the first wait. The list is read again even when the deletion
// failed, so it shows what the store really holds.
QCoro::Task<void> removeSession(QPointer<SaveLoadSessionDialog> panel, std::shared_ptr<SessionService> service,
                                UserSession session)
{
    const Result<void> removed = co_await service->deleteSession(session);
    if (!removed)
        qCWarning(lcDetached).noquote() << "deleting session" << session.name << "failed:" << removed.error();
    if (panel)
        co_await panel->reloadSessions();
}

} // namespace

// "Sonata" with movements 1 and 3 gives "Sonata_(Mov. 1, 3)".
QString defaultSessionName(const QString& scoreName, const QList<int>& movementNumbers)
{
    QStringList numbers;
    for (int number : movementNumbers)
        numbers << QString::number(number);
    return scoreName + QStringLiteral("_(Mov. ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// _form reads the member _inputs because the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so _inputs has to stay declared before _form.
SaveLoadSessionDialog::SaveLoadSessionDialog(AppContext& context, SessionDialogInputs inputs, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _inputs(std::move(inputs))
    , _form(_inputs.scoreName ? Form::saveAndLoad : Form::loadOnly)
    , _service(std::make_shared<SessionService>(context.storage, context.score, context.preferences))
    , _list(new SessionList(context.theme, this))
{
    setObjectName(QStringLiteral("saveLoadSessionDialog"));
    setAccessibleName(QStringLiteral("Sessions"));
    setMaximumSize(maximumWidth, maximumHeight);

    auto* title = new QLabel(QStringLiteral("Sessions"), this);
    title->setObjectName(QStringLiteral("sessionsTitle"));
    title->setFont(textFont(28, QFont::Light, 1));
    title->setStyleSheet(QStringLiteral("color: white;"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(innerSpace, 0, innerSpace, innerSpace);
    layout->setSpacing(0);
    layout->addSpacing(32);
    layout->addWidget(title);
    layout->addSpacing(16);
    layout->addWidget(_list, 1);

    // The load-only form makes none of these widgets. Code that runs in both forms therefore
    // checks the form or the pointer before it uses the name field or the error label.
    if (_form == Form::saveAndLoad) {
        layout->addWidget(new SeparatorLine(32, this));
        layout->addWidget(_buildNewSessionBox());
        layout->addSpacing(24);
        auto* typeRow = new QHBoxLayout;
        typeRow->setSpacing(12);
        typeRow->addWidget(greyLabel(QStringLiteral("Session Type:"), 14, this));
        for (SessionType type : { SessionType::practice, SessionType::performance }) {
            auto* button = new SessionTypeButton(type, this);
            connect(button, &QAbstractButton::clicked, this, [this, type] { selectType(type); });
            typeRow->addWidget(button);
            _typeButtons << button;
        }
        typeRow->addStretch(1);
        layout->addLayout(typeRow);
        layout->addSpacing(24);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(16);
        buttons->addStretch(1);
        _cancel = new StandartButton(context.theme, QStringLiteral("Cancel"), Icons::close, redColor, redColor,
                                     [this] { emit closeRequested(); }, OutlinedButton::IconSide::start, this);
        _cancel->setObjectName(QStringLiteral("cancelButton"));
        _save = new StandartButton(context.theme, QStringLiteral("Save New"), Icons::save, greenColor.lighter(130),
                                   greenColor, [this] { validateAndSave(); }, OutlinedButton::IconSide::start, this);
        _save->setObjectName(QStringLiteral("saveNewButton"));
        buttons->addWidget(_cancel);
        buttons->addWidget(_save);
        layout->addLayout(buttons);

        // The box built above has created _name by now. setText() does not emit textEdited, so
        // offering a name does not count as typing.
        if (_inputs.scoreName && _inputs.movementNumbers)
            _name->setText(defaultSessionName(*_inputs.scoreName, *_inputs.movementNumbers));
        // Comes after the type buttons are made, since selectType() marks them as well as storing
        // the type.
        selectType(context.playlist.playlist().performanceMode() ? SessionType::performance : SessionType::practice);

        // Enter anywhere in the panel is the save key, except on a button, where it presses
        // that button as it would anywhere else.
        for (int key : { Qt::Key_Return, Qt::Key_Enter }) {
            // Return and the keypad's Enter are different keys to Qt, so each needs its own
            // shortcut. Auto-repeat is off so that a held key does not save or ask again and
            // again.
            auto* shortcut = new QShortcut(QKeySequence(key), this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            shortcut->setAutoRepeat(false);
            connect(shortcut, &QShortcut::activated, this, &SaveLoadSessionDialog::_onEnter);
            _enterKeys << shortcut;
        }
    }

    connect(_list, &SessionList::loadRequested, this, &SaveLoadSessionDialog::_load);
    connect(_list, &SessionList::deleteRequested, this, &SaveLoadSessionDialog::_delete);
    connect(_list, &SessionList::backToLibraryRequested, this, [this] {
        _context.navigation.setNavigationIndex(NavigationProvider::library);
        emit closeRequested();
    });
    // The steps to a first session depend on the playlist being empty; the holder notifies many
    // times a second while it plays, so the list is rebuilt only when that changes.
    connect(&context.playlist, &PlaylistProvider::changed, this, [this] {
        // While a read is under way the list shows its loading state, and the read ends in
        // _showList() anyway.
        const bool empty = _context.playlist.playlist().sections().isEmpty();
        if (!_isLoading && _sessions.isEmpty() && empty != _shownForEmptyPlaylist)
            _showList();
    });

    // Kept last because a QCoro task starts running inside this call, up to its first wait, and
    // already uses the list.
    startDetached(reloadSessions(), QStringLiteral("listing the saved sessions"));
}

SaveLoadSessionDialog::~SaveLoadSessionDialog() = default;

// Sets _name and _error as well as returning the box, so it has to run before anything fills in
// the name.
QWidget* SaveLoadSessionDialog::_buildNewSessionBox()
{
    auto* box = new RoundedCard(this);
    box->setObjectName(QStringLiteral("newSessionBox"));
    box->setFillColor(Qt::transparent);
    box->setBorderColor(boxBorder);
    box->setRadius(8);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    QLabel* label = greyLabel(QStringLiteral("New Session Name"), 13, box);
    _name = new SessionNameField(box);
    _name->setAccessibleName(QStringLiteral("New Session Name"));
    label->setBuddy(_name);
    _error = new QLabel(box);
    _error->setObjectName(QStringLiteral("sessionNameError"));
    _error->setTextFormat(Qt::PlainText);
    _error->setFont(textFont(13));
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(KitColors::red400)));
    _error->hide();
    layout->addWidget(label);
    layout->addWidget(_name);
    layout->addWidget(_error);
    // Typing a name again takes the complaint away.
    connect(_name, &QLineEdit::textEdited, this, [this] { _setError({}); });
    return box;
}

// Null in the load-only form, which has no type buttons.
SessionTypeButton* SaveLoadSessionDialog::typeButton(SessionType type) const
{
    for (SessionTypeButton* button : _typeButtons) {
        if (button->type() == type)
            return button;
    }
    return nullptr;
}

QString SaveLoadSessionDialog::errorText() const
{
    // isHidden() tells only whether the label itself was hidden; isVisible() would also be false
    // while the panel is not yet on screen.
    return _error && !_error->isHidden() ? _error->text() : QString();
}

// An empty text clears the complaint and hides its label.
void SaveLoadSessionDialog::_setError(const QString& text)
{
    if (!_error)
        return;
    _error->setText(text);
    _error->setVisible(!text.isEmpty());
}

void SaveLoadSessionDialog::selectType(SessionType type)
{
    _selectedType = type;
    for (SessionTypeButton* button : std::as_const(_typeButtons))
        button->setSelected(button->type() == type);
}

// Reads the sessions and shows them, then carries out a save that was asked for in the meantime.
// After the wait no member may be touched until the guarded pointer has been tested.
QCoro::Task<void> SaveLoadSessionDialog::reloadSessions()
{
    _isLoading = true;
    _list->showLoading();
    // The panel may close while the store reads; the service is shared so the read can finish.
    QPointer<SaveLoadSessionDialog> self(this);
    const std::shared_ptr<SessionService> service = _service;
    QList<UserSession> sessions = co_await service->getSessions();
    if (!self)
        co_return;
    _sessions = std::move(sessions);
    // Has to be cleared before the waiting save runs, or validateAndSave() would put it off once
    // more.
    _isLoading = false;
    _showList();
    // The flag is reset as it is read, so one request leads to one save and later reloads do not
    // repeat it.
    if (std::exchange(_saveWhenListed, false))
        validateAndSave();
}

void SaveLoadSessionDialog::_showList()
{
    // Remembered so that the playlist handler can tell when the shown list no longer fits.
    _shownForEmptyPlaylist = _context.playlist.playlist().sections().isEmpty();
    _list->showSessions(_sessions, _shownForEmptyPlaylist);
    updateGeometry();
}

// The load-only form switches to the practice page and emits no closeRequested; the other form
// only asks to be closed.
void SaveLoadSessionDialog::_load(const UserSession& session)
{
    if (_inputs.onLoad)
        _inputs.onLoad(session);
    if (_form == Form::loadOnly)
        _context.navigation.setNavigationIndex(NavigationProvider::practice);
    else
        emit closeRequested();
}

void SaveLoadSessionDialog::_delete(const UserSession& session)
{
    startDetached(removeSession(QPointer<SaveLoadSessionDialog>(this), _service, session),
                  QStringLiteral("deleting a session"));
}

// The save button, the Enter key and a save that waited for the list all come through here. It
// ends in a complaint, a wait, a question or the save itself.
void SaveLoadSessionDialog::validateAndSave()
{
    if (_form != Form::saveAndLoad)
        return;
    // The trimmed name is the one compared and saved, so " Etude " counts as "Etude".
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        _setError(QStringLiteral("Please enter a session name"));
        return;
    }
    _setError({});
    // Whether the name is taken is known once the sessions are listed: until then the save
    // waits for the list rather than replace a session without asking.
    if (_isLoading) {
        // Only the wish to save is kept. Name and type are read afresh once the list is there, so
        // edits made meanwhile count.
        _saveWhenListed = true;
        return;
    }
    // Name and type together identify a session: a practice and a performance session may share a
    // name without a question. The comparison is case-sensitive.
    const bool exists = std::any_of(_sessions.cbegin(), _sessions.cend(), [&](const UserSession& session) {
        return session.name == name && session.type == _selectedType;
    });
    if (!exists) {
        _startSave(name);
        return;
    }
    auto* question = new QuestionDialog(
        _context.theme, QStringLiteral("Overwrite Session?"),
        QStringLiteral("A session named \"") + name + QStringLiteral("\" already exists. Do you want to overwrite it?"),
        { { QStringLiteral("Cancel"), Qt::white, keep }, { QStringLiteral("Overwrite"), redColor.lighter(130), overwrite } },
        0, window());
    question->setObjectName(QStringLiteral("overwriteSessionQuestion"));
    // The question belongs to the window, not to this panel, and frees itself when it closes.
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SaveLoadSessionDialog> self(this);
    // The name is captured by copy because this function has returned long before the answer
    // arrives. Any answer but overwrite leaves the panel open with the name still in it.
    connect(question, &QDialog::finished, this, [self, name](int answer) {
        if (self && answer == overwrite)
            self->_startSave(name);
    });
    // open() returns at once, unlike exec(), so no nested event loop runs; the answer comes
    // through finished.
    question->open();
}

void SaveLoadSessionDialog::_startSave(const QString& name)
{
    if (_inputs.onSave)
        _inputs.onSave(name, _selectedType);
    emit closeRequested();
}

// With an empty name the key does nothing, whereas the save button shows the complaint. The form
// is tested first because _name exists only in the save form.
void SaveLoadSessionDialog::saveFromKey()
{
    if (_form != Form::saveAndLoad || _name->text().trimmed().isEmpty())
        return;
    validateAndSave();
}

// The shortcut takes the key before a focused button could see it, so the press is passed on by
// hand. Without that, Enter on Cancel would save. click() does nothing on a disabled button, and
// the key is used up all the same.
void SaveLoadSessionDialog::_onEnter()
{
    QWidget* focused = QApplication::focusWidget();
    if (auto* button = qobject_cast<QAbstractButton*>(focused); button && isAncestorOf(button)) {
        button->click();
        return;
    }
    saveFromKey();
}

QSize SaveLoadSessionDialog::sizeHint() const
{
    // As tall as the content wants, within the panel's limits; the list scrolls beyond that.
    QSize hint = QWidget::sizeHint();
    // The width is always the maximum; only the height follows the content.
    return { maximumWidth, std::min(hint.height(), maximumHeight) };
}

void SaveLoadSessionDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing moves the focus, so a panel hidden and shown again keeps the user's
    // place. The load-only form has no name field to focus.
    if (_focusedOnce || !_name)
        return;
    _focusedOnce = true;
    // Ready to type over the offered name or to press Enter to keep it.
    _name->setFocus(Qt::PopupFocusReason);
    _name->selectAll();
}

} // namespace quorvel

#pragma once
// The sessions panel (SaveLoadSessionDialog): the saved sessions, newest first, to load or
// delete, and, in its save-and-load form, the name and kind of a new session with "Cancel" and
// "Save New". The practice screen shows it in two forms: save-and-load in a dialog box (its
// session button, O, and the save answer of the leaving question) and load-only in place of an
// empty playlist. It keeps only the dialog's own state: the listed sessions, the name typed,
// the kind chosen and the error shown; the save and the load are its caller's actions.
#include "models/session_type.h"
#include "models/user_session.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QShortcut;

namespace quorvel {

struct AppContext;
class SessionList;
class SessionService;
class SessionTypeButton;
class StandartButton;

struct SessionDialogInputs {
    // Runs the save (started, not waited for); none in the load-only form.
    std::function<void(const QString& name, SessionType type)> onSave;
    // Runs the load (started, not waited for).
    std::function<void(const UserSession& session)> onLoad;
    // The playlist score's path name; its presence selects the save-and-load form.
    std::optional<QString> scoreName;
    // The playlist's movement numbers in order of first appearance, for the default name.
    std::optional<QList<int>> movementNumbers;
};

// The name a new session is offered under: the score's path name, "_(Mov. ", the movement
// numbers joined by ", " and ")".
QString defaultSessionName(const QString& scoreName, const QList<int>& movementNumbers);

class SaveLoadSessionDialog final : public QWidget {
    Q_OBJECT
public:
    enum class Form { saveAndLoad, loadOnly };

    static constexpr int maximumWidth = 700;
    static constexpr int maximumHeight = 800;

    SaveLoadSessionDialog(AppContext& context, SessionDialogInputs inputs, QWidget* parent = nullptr);
    ~SaveLoadSessionDialog() override;

    Form form() const { return _form; }
    SessionType selectedType() const { return _selectedType; }
    // The error under the name field; empty when none is shown.
    QString errorText() const;
    QList<UserSession> sessions() const { return _sessions; }
    bool isLoading() const { return _isLoading; }

    SessionList* list() const { return _list; }
    // The save-and-load form's controls; none in the load-only form.
    QLineEdit* nameField() const { return _name; }
    SessionTypeButton* typeButton(SessionType type) const;
    StandartButton* cancelButton() const { return _cancel; }
    StandartButton* saveButton() const { return _save; }

    void selectType(SessionType type);
    // "Save New": refuses a blank name, asks before replacing a session of the same name and
    // kind, then starts the save and asks to be closed.
    void validateAndSave();
    // Enter (SaveSessionIntent): the save, but only in the save-and-load form with a name typed.
    void saveFromKey();
    // Reads the sessions again.
    QCoro::Task<void> reloadSessions();

    QSize sizeHint() const override;

signals:
    // The dialog box holding this panel should close (Cancel, a save started, a load from it).
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* _buildNewSessionBox();
    void _setError(const QString& text);
    void _load(const UserSession& session);
    void _delete(const UserSession& session);
    void _startSave(const QString& name);
    void _onEnter();
    void _showList();

    AppContext& _context;
    SessionDialogInputs _inputs;
    Form _form;
    // Shared with the list reads in flight, which may outlive the panel.
    std::shared_ptr<SessionService> _service;
    QList<UserSession> _sessions;
    bool _isLoading = true;
    // "Save New" was pressed before the sessions were listed.
    bool _saveWhenListed = false;
    // Whether the list on show was made for an empty playlist (its steps to a first session).
    bool _shownForEmptyPlaylist = false;
    SessionType _selectedType = SessionType::practice;
    bool _focusedOnce = false;

    SessionList* _list;
    QLineEdit* _name = nullptr;
    QLabel* _error = nullptr;
    QList<SessionTypeButton*> _typeButtons;
    StandartButton* _cancel = nullptr;
    StandartButton* _save = nullptr;
    QList<QShortcut*> _enterKeys;
};

} // namespace quorvel

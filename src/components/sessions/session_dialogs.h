#pragma once
// Where the practice screen opens the sessions panel, with the save and load actions behind it.
// The actions report in the window's message bar, so their message shows even when the dialog
// that started them has closed:
// - the session button and O: showSessionDialog, the save-and-load form in a dialog box;
// - the empty playlist: createPlaylistIsEmptyPanel, the load-only form for the screen to place;
// - the back button: handleBackNavigation, which asks "Save Session?" when the session changed.
#include "components/rounded_dialog.h"

#include "models/session_type.h"
#include "models/user_session.h"

#include <functional>

namespace quorvel {

struct AppContext;
class QuestionDialog;
class SaveLoadSessionDialog;

// The save-and-load form in a rounded dialog box at most 700 × 800, centred over its parent.
class SessionDialogBox final : public RoundedDialog {
    Q_OBJECT
public:
    SessionDialogBox(AppContext& context, SaveLoadSessionDialog* panel, QWidget* parent);

    SaveLoadSessionDialog* panel() const { return _panel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _fitToWindow();

    SaveLoadSessionDialog* _panel;
};

// Where a load was asked for: the two differ in their success message and in the panel also
// switching performance mode on for a performance session.
enum class SessionLoadPlace { sessionDialog, emptyPlaylistPanel };

// The save action: saves the engine's playlist under the name and kind and tells the window's
// message bar; `afterSave` runs only when the save succeeded.
void saveSessionAndReport(AppContext& context, QWidget* window, const QString& name, SessionType type,
                          std::function<void()> afterSave = {});
// The load action: loads the session into the engine and tells the window's message bar.
void loadSessionAndReport(AppContext& context, QWidget* window, const UserSession& session, SessionLoadPlace place);

// Opens the sessions dialog in save-and-load form over `over`'s window: the default name from
// the engine's playlist, the save action and the load action. `afterSave` follows a successful
// save; with it given, a load from the dialog does nothing (the leaving question's form).
SessionDialogBox* showSessionDialog(AppContext& context, QWidget* over, std::function<void()> afterSave = {});

// The load-only form, for the practice screen to show in place of an empty playlist.
SaveLoadSessionDialog* createPlaylistIsEmptyPanel(AppContext& context, QWidget* parent = nullptr);

// The practice screen's back button: without unsaved changes it goes back to the score screen at
// once; otherwise it asks "Save Session?" and returns that question (null when it went back).
QuestionDialog* handleBackNavigation(AppContext& context, QWidget* over);
// The "Save Session?" question over `over`'s window: "Don't Save" runs `leave`, "Save" opens the
// session dialog, which runs `leave` after a successful save, and "Cancel" stays.
QuestionDialog* askToSaveBeforeLeaving(AppContext& context, QWidget* over, std::function<void()> leave);

} // namespace quorvel

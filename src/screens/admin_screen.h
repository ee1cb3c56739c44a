#pragma once
// The authoring screen: the content maker picks a movement folder, checks the sections found,
// chooses the target score, types the movement's title and adds the movement to the score's
// draft ("Update Score"), or previews and writes sections.json. Nothing in the other screens
// leads here; the program opens on it when started with --admin. Its state and work live in
// an AuthoringState; the screen shows it and forwards the maker's actions.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace quorvel {

struct AppContext;
class AuthoringActionsBar;
class AuthoringState;
class FolderSummary;
class JsonPreviewDialog;
class OutlinedButton;
class RoundedCard;
class SectionInfoList;
class WriteProgressDialog;

class AdminScreen final : public QWidget {
    Q_OBJECT
public:
    // Asks for a folder; nothing when the maker cancels.
    using FolderPicker = std::function<std::optional<QString>(QWidget* parent)>;

    explicit AdminScreen(AppContext& context, QWidget* parent = nullptr);
    ~AdminScreen() override;

    AuthoringState& state() const { return *_state; }
    // Replaces the platform's folder chooser (tests and the gallery pick without a dialog).
    void setFolderPicker(FolderPicker picker);

    // "Select Folder": asks for a folder and analyses it.
    void pickFolder();
    // "Preview JSON": opens the preview dialog, or says why it cannot.
    void showJsonPreview();

    OutlinedButton* selectFolderButton() const { return _selectFolder; }
    OutlinedButton* resetButton() const { return _reset; }
    FolderSummary* summary() const { return _summary; }
    QLineEdit* titleField() const { return _title; }
    SectionInfoList* sectionList() const { return _sections; }
    AuthoringActionsBar* actions() const { return _actions; }
    WriteProgressDialog* writeDialog() const { return _writeDialog; }
    JsonPreviewDialog* previewDialog() const;

private:
    void _update();
    void _resetData();
    void _showNotice(const QString& text, bool success);

    AppContext& _context;
    std::unique_ptr<AuthoringState> _state;
    FolderPicker _picker;
    OutlinedButton* _selectFolder;
    OutlinedButton* _reset;
    RoundedCard* _emptyHint;
    QWidget* _folderView;
    FolderSummary* _summary;
    QLineEdit* _title;
    QLabel* _sectionsHeading;
    SectionInfoList* _sections;
    AuthoringActionsBar* _actions;
    WriteProgressDialog* _writeDialog;
    QPointer<JsonPreviewDialog> _preview;
    bool _wasUpdating = false;
    // A folder was chosen: once its sections show, the keyboard goes on to the title field.
    bool _titleNext = false;
};

} // namespace quorvel

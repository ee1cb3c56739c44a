/*
 * Builds the authoring screen and keeps it in step with its AuthoringState. Control goes one way
 * round: buttons and fields call the state, its changed() signal runs _update(), and that shows
 * the state again in the widgets. The title field is the exception, as _update() does not write to
 * it. Folder analysis, export and score update are started detached, so nothing here waits for
 * them; messages come back through notice().
 */
#include "screens/admin_screen.h"

#include "actions/authoring_state.h"
#include "components/admin/authoring_actions_bar.h"
#include "components/admin/busy_button.h"
#include "components/admin/folder_summary.h"
#include "components/admin/json_preview_dialog.h"
#include "components/admin/score_selector.h"
#include "components/admin/section_info_list.h"
#include "components/admin/write_progress_dialog.h"
#include "components/app_context.h"
#include "components/message_bar.h"
#include "components/outlined_button.h"
#include "components/rounded_card.h"
#include "components/toggle_switch.h"
#include "platform/detached_task.h"
#include "providers/library_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvel {

namespace {

namespace Icon {
inline constexpr char16_t folderOpen = u'\ue2c8';
inline constexpr char16_t clearAll = u'\ue0b8';
} // namespace Icon

// The label has no parent yet; the layout it is added to hands it to that layout's widget, which
// then owns it.
QLabel* heading(const QString& text, const ThemeData& theme)
{
    auto* label = new QLabel(text);
    label->setFont(textFont(13, QFont::Medium, 1.2));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme.titleText);
    label->setPalette(palette);
    return label;
}

std::optional<QString> chooseDirectory(QWidget* parent)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent, QStringLiteral("Select movement folder"));
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

} // namespace

AdminScreen::AdminScreen(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _state(std::make_unique<AuthoringState>(context.settings, context.library))
    , _picker(chooseDirectory)
{
    setObjectName(QStringLiteral("AdminScreen"));
    const ThemeProvider& theme = context.theme;
    const ThemeData& data = theme.themeData();

    _selectFolder = new OutlinedButton(theme, QStringLiteral("Select Folder"), Icon::folderOpen, data.listIcon,
                                       data.highlight.lighter(200));
    _selectFolder->setObjectName(QStringLiteral("selectFolderButton"));
    _selectFolder->setToolTip(QStringLiteral("Pick a movement folder of recordings and page images"));
    _reset = new OutlinedButton(theme, QStringLiteral("Reset"), Icon::clearAll, redColor.lighter(160), redColor.lighter(130));
    _reset->setObjectName(QStringLiteral("resetButton"));
    _reset->setToolTip(QStringLiteral("Forget the folder and its sections"));
    for (OutlinedButton* button : { _selectFolder, _reset })
        button->setFixedHeight(40);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(_selectFolder);
    top->addWidget(_reset);
    top->addStretch(1);

    // Before a folder is chosen: what the screen expects to find in one.
    _emptyHint = new RoundedCard;
    _emptyHint->setObjectName(QStringLiteral("emptyHint"));
    _emptyHint->setFillColor(withAlpha(data.onSurface, 0.04));
    _emptyHint->setBorderColor(withAlpha(data.onSurface, 0.10));
    auto* hintIcon = new QLabel(iconText(Icon::folderOpen));
    hintIcon->setFont(iconFont(56));
    hintIcon->setAlignment(Qt::AlignCenter);
    hintIcon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(withAlpha(data.onSurface, 0.35))));
    hintIcon->setAccessibleName(QString());
    auto* hintTitle = new QLabel(QStringLiteral("Choose a movement folder"));
    hintTitle->setFont(textFont(20, QFont::Medium));
    hintTitle->setAlignment(Qt::AlignCenter);
    hintTitle->setStyleSheet(QStringLiteral("color: white;"));
    auto* hintText = new QLabel(QStringLiteral(
        "Name the folder <score name>_<movement index>. Inside it, one recording per section and tempo named "
        "<score name>_<movement index>_<section>_<tempo>.mp3, and one page image per section in PIC, named "
        "<prefix>_<section>.png."));
    // Plain text, so that the placeholders in angle brackets show as written instead of being
    // taken for tags.
    hintText->setTextFormat(Qt::PlainText);
    hintText->setWordWrap(true);
    hintText->setAlignment(Qt::AlignCenter);
    hintText->setFont(textFont(14));
    hintText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(data.titleText)));
    // A fixed width keeps the wrapped text's height known to the layout; with only a maximum
    // width the centred label got the height of a wider line and was cut off.
    hintText->setFixedWidth(560);
    // Font, word wrap and text have to be set before this, since heightForWidth() measures with
    // them.
    hintText->setMinimumHeight(hintText->heightForWidth(560));
    auto* hintLayout = new QVBoxLayout(_emptyHint);
    hintLayout->setContentsMargins(40, 40, 40, 44);
    hintLayout->setSpacing(12);
    hintLayout->addWidget(hintIcon);
    hintLayout->addWidget(hintTitle);
    hintLayout->addWidget(hintText, 0, Qt::AlignHCenter);

    // With a folder: its summary, the title, the sections and the actions.
    _folderView = new QWidget;
    _summary = new FolderSummary(theme);
    auto* titleLabel = heading(QStringLiteral("Movement Title"), data);
    _title = new QLineEdit;
    _title->setObjectName(QStringLiteral("movementTitleField"));
    _title->setAccessibleName(QStringLiteral("Movement Title"));
    _title->setPlaceholderText(QStringLiteral("Enter movement title"));
    _title->setFixedWidth(400);
    _title->setFixedHeight(40);
    _title->setFont(textFont(15));
    // The rules match by object name, so the name set above and the selector have to change
    // together. The focus rule replaces only the border; background, radius and padding stay from
    // the first.
    _title->setStyleSheet(QStringLiteral("#movementTitleField { background: %1; border: 1px solid %2; border-radius: 8px;"
                                         " padding: 0 12px; color: white; }"
                                         " #movementTitleField:focus { border: 1px solid %3; }")
                              .arg(cssColor(withAlpha(data.onSurface, 0.07)), cssColor(withAlpha(data.onSurface, 0.18)),
                                   cssColor(data.highlight.lighter(220))));
    titleLabel->setBuddy(_title);
    _sectionsHeading = heading(QString(), data);
    _sections = new SectionInfoList(theme);
    _actions = new AuthoringActionsBar(theme, context.library);

    auto* folderLayout = new QVBoxLayout(_folderView);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->setSpacing(8);
    folderLayout->addWidget(_summary);
    folderLayout->addSpacing(10);
    folderLayout->addWidget(titleLabel);
    folderLayout->addWidget(_title);
    folderLayout->addSpacing(10);
    folderLayout->addWidget(_sectionsHeading);
    folderLayout->addWidget(_sections, 1);
    folderLayout->addSpacing(8);
    folderLayout->addWidget(_actions);

    // Adding them to this layout makes the hint, the folder view and the top buttons children of
    // the screen, which deletes them with itself.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    layout->addLayout(top);
    layout->addWidget(_emptyHint);
    // With a folder, this view takes the spare height by its stretch of 1. Without one it is
    // hidden, and the trailing stretch is there to take up the space below the hint.
    layout->addWidget(_folderView, 1);
    layout->addStretch(0);

    _writeDialog = new WriteProgressDialog(theme, this);

    connect(_selectFolder, &QAbstractButton::clicked, this, &AdminScreen::pickFolder);
    connect(_reset, &QAbstractButton::clicked, this, &AdminScreen::_resetData);
    connect(_title, &QLineEdit::textChanged, _state.get(), &AuthoringState::setMovementTitle);
    connect(_actions->scoreSelector(), &ScoreSelector::chosen, _state.get(), &AuthoringState::setSelectedScoreId);
    connect(_actions->publishSwitch(), &QCheckBox::toggled, _state.get(), &AuthoringState::setPublishImmediately);
    connect(_actions->previewButton(), &QAbstractButton::clicked, this, &AdminScreen::showJsonPreview);
    connect(_actions->generateButton(), &QAbstractButton::clicked, this,
            [this] { startDetached(_state->exportJson(), QStringLiteral("writing sections.json")); });
    connect(_actions->updateButton(), &QAbstractButton::clicked, this,
            [this] { startDetached(_state->updateScore(), QStringLiteral("updating the score")); });
    connect(_state.get(), &AuthoringState::changed, this, &AdminScreen::_update);
    connect(_state.get(), &AuthoringState::notice, this,
            [this](const QString& text, AuthoringState::Notice kind) { _showNotice(text, kind == AuthoringState::Notice::success); });
    // Runs last because it needs the widgets, the write dialog and the state made above; it hides
    // the folder view until a folder is chosen.
    _update();
}

// Defined here because std::unique_ptr needs the whole AuthoringState to delete it and the header
// only declares the class. The state goes before the child widgets do, and Qt drops their
// connections to it at that point.
AdminScreen::~AdminScreen() = default;

// Defined here because reading the QPointer casts to JsonPreviewDialog, which the header only
// declares. Gives null once the dialog has deleted itself.
JsonPreviewDialog* AdminScreen::previewDialog() const
{
    return _preview;
}

void AdminScreen::setFolderPicker(FolderPicker picker)
{
    _picker = std::move(picker);
}

void AdminScreen::pickFolder()
{
    const std::optional<QString> folder = _picker ? _picker(this) : std::nullopt;
    // The chooser was a window of its own; whatever the desktop does with the focus as it
    // closes, the keyboard comes back to this window, on the button that opened it.
    window()->activateWindow();
    // Done on cancelling too. After a choice, _update() checks that this button still has the
    // focus before it moves on to the title field.
    _selectFolder->setFocus(Qt::OtherFocusReason);
    if (!folder)
        return;
    // Set before the analysis starts, since its first steps may emit changed() before
    // startDetached() returns.
    _titleNext = true;
    startDetached(_state->pickFolder(*folder), QStringLiteral("analysing a movement folder"));
}

void AdminScreen::showJsonPreview()
{
    const std::optional<QString> json = _state->jsonPreview();
    if (!json)
        return;
    // The pointer clears itself when a closed dialog is deleted, so this closes only one that
    // still exists and keeps two previews from being open at once.
    if (_preview)
        _preview->close();
    _preview = new JsonPreviewDialog(_context.theme, *json, this);
    _preview->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, unlike exec(); the dialog lives on until it is closed and then
    // deletes itself.
    _preview->open();
}

void AdminScreen::_resetData()
{
    {
        // Emptying the field is part of the reset, not a title the maker typed.
        const QSignalBlocker quiet(_title);
        // textChanged() also fires when the program changes the text, so without the blocker
        // clear() would send an empty title to setMovementTitle(). The inner braces end the
        // silence before resetData() runs.
        _title->clear();
    }
    _state->resetData();
}

void AdminScreen::_update()
{
    const AuthoringState& state = *_state;
    const bool hasFolder = state.selectedFolderPath().has_value();
    _emptyHint->setVisible(!hasFolder);
    _folderView->setVisible(hasFolder);
    _summary->showState(state);
    _sections->setSections(state.sectionInfos());
    _sectionsHeading->setText(state.isAnalysing() ? QStringLiteral("Reading the folder...") : QStringLiteral("Sections"));
    _actions->scoreSelector()->setSelectedId(state.selectedScoreId());
    BusyButton* update = _actions->updateButton();
    update->setEnabled(state.canUpdate());
    update->setBusy(state.isUpdating());
    // setChecked() emits toggled() only when the value differs, so showing what the switch itself
    // has just set does not call back into the state.
    _actions->publishSwitch()->setChecked(state.publishImmediately());

    _writeDialog->setProgress(state.progressMessage(), state.progressValue());
    // Opens and finishes on the edges only. For isUpdating() going false, true, true, false, the
    // dialog opens at the second call, only shows progress at the third and finishes at the
    // fourth.
    if (state.isUpdating() && !_wasUpdating)
        _writeDialog->open();
    else if (!state.isUpdating() && _wasUpdating)
        _writeDialog->finish();
    _wasUpdating = state.isUpdating();

    if (_titleNext && hasFolder && !state.isAnalysing()) {
        // Cleared even when the focus stays put, so that a later update does not move it.
        _titleNext = false;
        // What comes after the folder is its title; the focus moves only if the person has not
        // moved it themselves meanwhile.
        if (_selectFolder->hasFocus())
            _title->setFocus(Qt::OtherFocusReason);
    }
}

void AdminScreen::_showNotice(const QString& text, bool success)
{
    MessageBar* bar = MessageBar::of(this);
    // With no message bar to be found for this screen, the notice is dropped.
    if (!bar)
        return;
    MessageBarRequest request;
    request.text = text;
    request.width = 480;
    request.background = success ? greenColor : redColor;
    bar->showMessage(std::move(request));
}

} // namespace quorvel

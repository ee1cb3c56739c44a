/*
 * Lets the documents folder be typed or picked, with both ways ending in the same SettingField.
 * The button starts a coroutine that waits for the folder picker and hands the result to the
 * field's choose(), which deals with a refusal. The provider's changed signal runs _refresh(),
 * which keeps the button and the data folder line in step with the value in effect.
 */
#include "components/preferences/storage_page.h"

#include "components/app_context.h"
#include "components/outlined_button.h"
#include "components/preferences/page_parts.h"
#include "components/preferences/setting_field.h"
#include "platform/detached_task.h"
#include "platform/folder_picker.h"
#include "providers/settings_provider.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvel {

StoragePage::StoragePage(AppContext& context, QWidget* parent)
    : PreferencesPage(parent)
    , _settings(context.settingsProvider)
    , _picker(context.folderPicker)
{
    setObjectName(QStringLiteral("storagePage"));
    QVBoxLayout* column = preferencesColumn(this);
    column->addWidget(preferencesHeading(title(), this));
    column->addWidget(preferencesParagraph(
        QStringLiteral("Quorvel keeps the scores, recordings and click tracks it fetched, and your sessions, in a "
                       "folder named quorvel inside the documents folder, so that they can be used offline. "
                       "Choosing another folder leaves what is kept in the old one where it is."),
        this));
    _field = new SettingField(_settings, SettingKeys::documentsDir, QStringLiteral("Documents folder"),
                              QStringLiteral("the folder to keep Quorvel's data in"), this);
    column->addWidget(_field);
    auto* buttons = new QHBoxLayout;
    _choose = new OutlinedButton(context.theme, QStringLiteral("Choose Folder…"), Icons::folder, KitColors::grey300,
                                 atAlpha(KitColors::white, 128), this);
    _choose->setObjectName(QStringLiteral("chooseDocumentsFolder"));
    buttons->addWidget(_choose);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Created empty; the _refresh() at the end of the constructor fills it, and so must come after
    // both this label and the button exist.
    _dataFolder = preferencesParagraph(QString(), this);
    _dataFolder->setObjectName(QStringLiteral("dataFolder"));
    column->addWidget(_dataFolder);
    column->addStretch(1);

    // The click handler returns at once and the coroutine goes on by itself, so the window stays
    // usable while the picker is open.
    connect(_choose, &QAbstractButton::clicked, this,
            [this] { startDetached(_chooseFolder(), QStringLiteral("choosing the documents folder")); });
    connect(&_settings, &SettingsProvider::changed, this, &StoragePage::_refresh);
    _refresh();
}

char16_t StoragePage::icon() const
{
    return Icons::folder;
}

QAbstractButton* StoragePage::chooseButton() const
{
    return _choose;
}

QString StoragePage::dataFolderText() const
{
    return _dataFolder->text();
}

void StoragePage::_refresh()
{
    // A fixed setting makes the field read-only, and its choose() then ignores what it is given; a
    // folder picked in that state would have no effect.
    _choose->setEnabled(!_settings.source(SettingKeys::documentsDir).isFixed());
    // Shows the folder in effect, not the text in the field: with /data/docs in effect it reads
    // "Data folder: /data/docs/quorvel", even while a refused folder stands in the line above.
    _dataFolder->setText(QStringLiteral("Data folder: %1/quorvel").arg(_settings.settings().documentsDir));
}

QCoro::Task<void> StoragePage::_chooseFolder()
{
    // The preferences can be closed while the picker is open, which may destroy the page before
    // the coroutine resumes. No member may be touched after the wait until this pointer has been
    // tested.
    QPointer<StoragePage> self(this);
    const std::optional<QString> folder = co_await _picker.pickFolder(QStringLiteral("Documents Folder"));
    if (!self || !folder)
        co_return;
    _field->choose(*folder);
}

} // namespace quorvel

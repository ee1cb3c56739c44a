#pragma once
// The preferences of where Quorvel keeps its data: the documents folder, whose quorvel/ folder
// holds the cached scores, recordings and sessions. A folder that cannot be written is refused
// and said, and the program goes on with the folder it has.
#include "components/preferences/preferences_page.h"

#include <QCoroTask>

class QLabel;

namespace quorvel {

class FolderPicker;
class OutlinedButton;
class SettingField;
class SettingsProvider;

class StoragePage final : public PreferencesPage {
    Q_OBJECT
public:
    StoragePage(AppContext& context, QWidget* parent = nullptr);

    QString title() const override { return QStringLiteral("Storage"); }
    char16_t icon() const override;

    SettingField* field() const { return _field; }
    QAbstractButton* chooseButton() const;
    // "Data folder: <documents>/quorvel".
    QString dataFolderText() const;

private:
    void _refresh();
    QCoro::Task<void> _chooseFolder();

    SettingsProvider& _settings;
    FolderPicker& _picker;
    SettingField* _field;
    OutlinedButton* _choose;
    QLabel* _dataFolder;
};

} // namespace quorvel

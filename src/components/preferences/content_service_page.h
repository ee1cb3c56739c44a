#pragma once
// The preferences of the content service: the addresses of its API, its project, its image CDN
// and its storage, and the API token that authoring needs, which goes to the keychain and is
// never shown. While no service is set up the page says so first; a settings file that cannot
// be used is said there too.
#include "components/preferences/preferences_page.h"

#include <QCoroTask>

class QLabel;
class QLineEdit;

namespace quorvel {

class OutlinedButton;
class SettingField;
class SettingsProvider;

class ContentServicePage final : public PreferencesPage {
    Q_OBJECT
public:
    ContentServicePage(AppContext& context, QWidget* parent = nullptr);

    QString title() const override { return QStringLiteral("Content service"); }
    char16_t icon() const override;

    SettingField* field(const QString& settingKey) const;
    QLineEdit* tokenEdit() const { return _tokenEdit; }
    QString tokenStatus() const;
    // The outcome of the last token change ("The token is stored in the keychain.", or why not).
    QString tokenOutcome() const;
    QAbstractButton* storeTokenButton() const;
    QAbstractButton* removeTokenButton() const;
    // What the page says before the fields: that no service is set up, and the settings files'
    // problems. Empty when there is nothing to say.
    QString notice() const;

private:
    void _refresh();
    QCoro::Task<void> _storeToken();
    QCoro::Task<void> _removeToken();

    SettingsProvider& _settings;
    QLabel* _firstRun;
    QLabel* _fileProblems;
    QList<SettingField*> _fields;
    QLabel* _tokenStatus;
    QLineEdit* _tokenEdit;
    OutlinedButton* _store;
    OutlinedButton* _remove;
    QLabel* _tokenOutcome;
};

} // namespace quorvel

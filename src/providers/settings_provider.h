#pragma once
// The settings in effect for the whole program and where each comes from: what was read at
// start (the files, the environment, the command line) with the values chosen in the
// preferences dialog, the token from the environment or the keychain, and what in them cannot
// be used. A value chosen in the dialog is stored and takes effect at once; a value fixed from
// outside cannot be chosen. Emits changed() after every change, and serviceChanged() when the
// service addresses, the token or the documents folder changed, so that what uses them starts
// again.
#include "platform/settings.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace quorvel {

class Keychain;
class PreferenceStore;

class SettingsProvider final : public QObject {
    Q_OBJECT
public:
    enum class TokenOrigin { none, environment, keychain };

    // Settings as given, with no sources to read again: every value counts as the program's
    // own, and a value chosen in the dialog replaces it (tests and tools).
    SettingsProvider(Settings given, PreferenceStore& preferences, Keychain& keychain, QObject* parent = nullptr);
    // Settings read from `input` with the dialog's values from `preferences`, read again after
    // every choice. The token of `given` (from the environment or the keychain) is kept.
    SettingsProvider(Settings given, SettingsInput input, PreferenceStore& preferences, Keychain& keychain,
                     QObject* parent = nullptr);

    // Stays at the same address for the life of the holder.
    const Settings& settings() const { return _settings; }
    SettingSource source(const QString& settingKey) const { return _sources.value(settingKey); }
    // Problems of the settings files and addresses, then of the documents folder.
    const QList<SettingsProblem>& problems() const { return _problems; }
    // The problem of one setting, if any.
    std::optional<QString> problemOf(const QString& settingKey) const;
    // The value the dialog keeps for a setting (empty when none); what is in effect may differ.
    QString chosenValue(const QString& settingKey) const;

    // Makes `value` the dialog's choice for a setting and puts it in effect; empty removes the
    // choice. A service address that is no address is refused: its problem is given and
    // nothing changes. Nothing changes either for a setting fixed from outside.
    std::optional<QString> choose(const QString& settingKey, const QString& value);

    TokenOrigin tokenOrigin() const { return _tokenOrigin; }
    // Stores the token in the keychain and puts it in effect (unless the environment's wins);
    // gives the keychain's reason when it cannot. The token is never kept anywhere else.
    QCoro::Task<std::optional<QString>> storeToken(QString token);
    QCoro::Task<std::optional<QString>> removeToken();

signals:
    void changed();
    void serviceChanged();

private:
    void _reload();
    void _checkDocumentsFolder();
    void _takeEffect(const Settings& before);

    Settings _settings;
    std::optional<SettingsInput> _input;
    PreferenceStore& _preferences;
    Keychain& _keychain;
    QHash<QString, SettingSource> _sources;
    QList<SettingsProblem> _problems;
    TokenOrigin _tokenOrigin = TokenOrigin::none;
};

} // namespace quorvel

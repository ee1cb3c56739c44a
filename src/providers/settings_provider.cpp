/*
 * Holds the Settings value the program runs on and changes it in place. A choice from the dialog
 * is checked, stored in the preferences and then either read back through the loader or written
 * straight into its field. A token goes to the keychain first and into the settings only after
 * that. Both paths copy the settings before the change and end in _takeEffect(), which compares
 * the two to decide what to emit.
 */
#include "providers/settings_provider.h"

#include "platform/keychain.h"
#include "platform/logging.h"
#include "platform/preference_store.h"

#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcSettingsHolder, "quorvel.settings")

namespace {

// Gives the field to write for a key, or null for an unknown one. The token has no entry here,
// which keeps choose() from writing it to the preferences.
QString* settingMember(Settings& settings, const QString& key)
{
    if (key == SettingKeys::storageBase)
        return &settings.storageBase;
    if (key == SettingKeys::imageCdnBase)
        return &settings.imageCdnBase;
    if (key == SettingKeys::cmsApiBase)
        return &settings.cmsApiBase;
    if (key == SettingKeys::cmsProjectId)
        return &settings.cmsProjectId;
    if (key == SettingKeys::documentsDir)
        return &settings.documentsDir;
    return nullptr;
}

bool sameService(const Settings& a, const Settings& b)
{
    return a.storageBase == b.storageBase && a.imageCdnBase == b.imageCdnBase && a.cmsApiBase == b.cmsApiBase
        && a.cmsProjectId == b.cmsProjectId && a.cmsToken == b.cmsToken && a.documentsDir == b.documentsDir;
}

} // namespace

// The token origin is read from _settings, not from `given`, which has been moved from by then;
// this relies on _settings being declared before _tokenOrigin.
SettingsProvider::SettingsProvider(Settings given, PreferenceStore& preferences, Keychain& keychain, QObject* parent)
    : QObject(parent)
    , _settings(std::move(given))
    , _preferences(preferences)
    , _keychain(keychain)
    , _tokenOrigin(_settings.cmsToken ? TokenOrigin::environment : TokenOrigin::none)
{
    _problems = addressProblems(_settings);
    _checkDocumentsFolder();
}

SettingsProvider::SettingsProvider(Settings given, SettingsInput input, PreferenceStore& preferences,
                                   Keychain& keychain, QObject* parent)
    : QObject(parent)
    , _settings(std::move(given))
    , _input(std::move(input))
    , _preferences(preferences)
    , _keychain(keychain)
{
    // The loader reads the dialog's choices from the store that choose() writes to, so this has to
    // be set before the first _reload().
    _input->preferences = &_preferences;
    const std::optional<QString> token = _settings.cmsToken;
    _reload();
    if (_settings.cmsToken)
        _tokenOrigin = TokenOrigin::environment;
    else if (token)
        _tokenOrigin = TokenOrigin::keychain;
    if (!_settings.cmsToken)
        _settings.cmsToken = token;
}

void SettingsProvider::_reload()
{
    const std::optional<QString> token = _settings.cmsToken;
    const SettingsResult loaded = loadSettings(*_input);
    // The command line was checked at start; a reload cannot meet a new error there.
    if (loaded.settings) {
        _settings = *loaded.settings;
        _sources = loaded.sources;
        _problems = loaded.problems;
    }
    // Loaded settings without a token take over the one held before; otherwise choosing an address
    // would drop a token put in effect by storeToken().
    if (!_settings.cmsToken)
        _settings.cmsToken = token;
    _checkDocumentsFolder();
}

void SettingsProvider::_checkDocumentsFolder()
{
    if (const std::optional<QString> problem = documentsFolderProblem(_settings.documentsDir)) {
        qCWarning(lcSettingsHolder).noquote() << *problem;
        _problems << SettingsProblem { SettingsProblem::Kind::documentsFolder, SettingKeys::documentsDir, *problem };
    }
}

std::optional<QString> SettingsProvider::problemOf(const QString& settingKey) const
{
    for (const SettingsProblem& problem : _problems) {
        if (problem.key == settingKey)
            return problem.text;
    }
    return std::nullopt;
}

QString SettingsProvider::chosenValue(const QString& settingKey) const
{
    return _preferences.getText(preferenceKeyOfSetting(settingKey)).value_or(QString());
}

std::optional<QString> SettingsProvider::choose(const QString& settingKey, const QString& value)
{
    QString* member = settingMember(_settings, settingKey);
    if (!member || source(settingKey).isFixed())
        return std::nullopt;
    const QString trimmed = value.trimmed();
    if (settingKey == SettingKeys::documentsDir) {
        // The program goes on keeping its data where it can rather than move to where it cannot.
        if (!trimmed.isEmpty()) {
            if (const std::optional<QString> problem = documentsFolderProblem(trimmed))
                return problem;
        }
    } else if (settingKey != SettingKeys::cmsProjectId) {
        if (const std::optional<QString> problem = addressProblem(trimmed))
            return QStringLiteral("The %1 %2").arg(settingDisplayName(settingKey), *problem);
    }
    // Given settings have no choice behind them to compare with: what is in effect is what counts.
    if (trimmed == chosenValue(settingKey) && (_input || trimmed == *member))
        return std::nullopt;
    // An empty value can get here although nothing is stored: with given settings whose project id
    // is "p1", an empty choice equals the stored one but differs from the field, so it goes on and
    // empties it.
    const QString key = preferenceKeyOfSetting(settingKey);
    if (trimmed.isEmpty())
        _preferences.remove(key);
    else
        _preferences.setText(key, trimmed);
    _preferences.sync();
    qCInfo(lcSettingsHolder).noquote() << "preferences:" << settingKey << (trimmed.isEmpty() ? "cleared" : "chosen");

    // A copy, because `member` points into _settings and _reload() assigns to it: a reference
    // would compare the new values with themselves.
    const Settings before = _settings;
    // With sources to read, the loader decides what the stored choice amounts to. Without them the
    // value goes straight into the field; an emptied documents folder becomes the default one,
    // while an emptied project id stays empty.
    if (_input) {
        _reload();
    } else {
        *member = trimmed.isEmpty() && settingKey == SettingKeys::documentsDir ? defaultSettings().documentsDir : trimmed;
        _problems = addressProblems(_settings);
        _checkDocumentsFolder();
    }
    _takeEffect(before);
    return std::nullopt;
}

void SettingsProvider::_takeEffect(const Settings& before)
{
    emit changed();
    if (!sameService(before, _settings))
        emit serviceChanged();
}

QCoro::Task<std::optional<QString>> SettingsProvider::storeToken(QString token)
{
    token = token.trimmed();
    if (token.isEmpty())
        co_return QStringLiteral("The token is empty.");
    const std::optional<QString> failure = co_await _keychain.writeToken(token);
    if (failure)
        co_return QStringLiteral("The token could not be stored in the keychain: %1.").arg(*failure);
    // Comes before the early return, so that a token stored while the environment's wins is
    // registered too.
    addLogSecret(token);
    if (_tokenOrigin == TokenOrigin::environment)
        co_return std::nullopt;
    // Copied after the wait rather than before it: a choice made meanwhile would otherwise count
    // as part of this change.
    const Settings before = _settings;
    _settings.cmsToken = token;
    _tokenOrigin = TokenOrigin::keychain;
    _takeEffect(before);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SettingsProvider::removeToken()
{
    const std::optional<QString> failure = co_await _keychain.removeToken();
    if (failure)
        co_return QStringLiteral("The token could not be removed from the keychain: %1.").arg(*failure);
    // The keychain entry is gone by now. A token from the environment stays in effect, and with no
    // token nothing changes, so neither case emits anything.
    if (_tokenOrigin != TokenOrigin::keychain)
        co_return std::nullopt;
    const Settings before = _settings;
    _settings.cmsToken.reset();
    _tokenOrigin = TokenOrigin::none;
    _takeEffect(before);
    co_return std::nullopt;
}

} // namespace quorvel

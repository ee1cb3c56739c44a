#pragma once
// The addresses of the outside services, the support links and the documents directory, and
// how they are gathered, each source overriding the one before:
//   1. the program's defaults;
//   2. the system settings file (<XDG_CONFIG_DIRS>/Quorvel/settings.json, /etc/xdg first by
//      default), read only when the user has no settings file, so that a distributor can point
//      every user at their service;
//   3. the values chosen in the preferences dialog (kept in the preference store);
//   4. the user's settings file (<XDG_CONFIG_HOME>/Quorvel/settings.json), or instead the file
//      named by "--config FILE" or QUORVEL_CONFIG;
//   5. environment variables;
//   6. command-line options.
// Sources 4 to 6 are fixed from outside: the preferences dialog shows them and says where they
// come from. The CMS token is special: it is taken only from the environment or the platform
// keychain, never from a file or the command line, and it is never logged, shown or written by
// the program.
//
// A settings file that cannot be used, a documents folder that cannot be written and a service
// address that is not one are problems the program says in its window; it starts without the
// file, or with what it has. Only a malformed command line stops it.
#include "platform/http_deadlines.h"

#include <QHash>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

class PreferenceStore;

struct Settings {
    QString storageBase;    // public object storage, e.g. "https://host/storage/v1/object/public/"
    QString imageCdnBase;   // image CDN, e.g. "https://cdn.host/images/<project>/production/"
    QString cmsApiBase;     // content service API root, without the "/v2024-12-20/..." path
    QString cmsProjectId;
    std::optional<QString> cmsToken; // absent when neither the environment nor the keychain has one
    QString documentsDir;   // the data root is <documentsDir>/quorvel
    QString donationLink;
    QString bugReportLink;
    QString feedbackLink;
    QString contactAddress;
    // The settings file that was read, if any (for log lines; never holds secrets).
    QString configFile;
    // How long requests may take; the settings file's "requestDeadlines" changes them.
    HttpDeadlines requestDeadlines;

    // Whether a content service is set up: its API address is given and is an address.
    bool hasContentService() const;
};

// The settings-file keys of the settings a person may change in the preferences dialog.
namespace SettingKeys {
inline const QString storageBase = QStringLiteral("storageBase");
inline const QString imageCdnBase = QStringLiteral("imageCdnBase");
inline const QString cmsApiBase = QStringLiteral("cmsApiBase");
inline const QString cmsProjectId = QStringLiteral("cmsProjectId");
inline const QString documentsDir = QStringLiteral("documentsDir");
} // namespace SettingKeys

// Where a setting's value comes from, in rising precedence.
enum class SettingOrigin { defaults, systemFile, preferences, settingsFile, environment, commandLine };

struct SettingSource {
    SettingOrigin origin = SettingOrigin::defaults;
    // The file, the environment variable ("QUORVEL_CMS_API_BASE") or the option
    // ("--cms-api-base") the value comes from; empty for the defaults and the preferences.
    QString where;

    // Set from outside the program: the preferences dialog cannot change it.
    bool isFixed() const { return origin > SettingOrigin::preferences; }
    bool operator==(const SettingSource&) const = default;
};

// Something in the settings that keeps the program from working as configured, in words for
// the person using it.
struct SettingsProblem {
    enum class Kind { settingsFile, documentsFolder, address };
    Kind kind;
    // The settings-file key it concerns ("documentsDir", "cmsApiBase"); empty for a whole file.
    QString key;
    QString text;
    bool operator==(const SettingsProblem&) const = default;
};

// Everything loadSettings() reads, so that tests can hand in their own environment.
struct SettingsInput {
    // Program arguments without the program name. Options this loader knows ("--config FILE",
    // "--storage-base URL", "--key=value" also accepted, see settingsOptionNames()) are taken
    // out; everything else is returned untouched in SettingsResult::remainingArguments.
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The store of the values chosen in the preferences dialog; none for tools that ignore them.
    const PreferenceStore* preferences = nullptr;
};

struct SettingsResult {
    std::optional<Settings> settings; // absent when `error` is set
    QString error;                    // names the option that is malformed
    QStringList warnings;             // already logged; listed for callers and tests
    QStringList remainingArguments;
    QList<SettingsProblem> problems;  // already logged; the program says them in its window
    // Where each setting the dialog shows comes from, by its settings-file key.
    QHash<QString, SettingSource> sources;

    // What keeps a command-line tool, which has no window to say it in, from running on these
    // settings: the command line's error, else a settings file's problem; empty when nothing.
    QString toolError() const;
};

// Reads the sources above. The environment's variables are QUORVEL_STORAGE_BASE,
// QUORVEL_IMAGE_CDN_BASE, QUORVEL_CMS_API_BASE, QUORVEL_CMS_PROJECT_ID, QUORVEL_CMS_TOKEN and
// QUORVEL_DOCUMENTS_DIR. An option without its value is an error. A token found in a file or
// among the options is ignored with a warning. When the environment has no token, the caller
// may fill `cmsToken` from the keychain.
SettingsResult loadSettings(const SettingsInput& input);

// The defaults when nothing is configured: empty service addresses and links (the program
// then stays offline and makes no requests), no token, and the user's documents directory.
Settings defaultSettings();

// The option names loadSettings() understands, without the leading "--", for usage texts.
QStringList settingsOptionNames();

// What a usage text says of each setting: its settings-file key, its option (without "--"), its
// environment variable (empty when it has none) and what it is.
struct SettingDescription {
    QString fileKey;
    QString option;
    QString envVar;
    QString meaning;
};
QList<SettingDescription> settingDescriptions();

// The user's settings file and the system's, as the environment places them (whether or not
// they exist): <XDG_CONFIG_HOME or ~/.config>/Quorvel/settings.json, and the same name in
// each folder of XDG_CONFIG_DIRS (/etc/xdg when unset), in their order.
QString userSettingsFile(const QProcessEnvironment& environment);
QStringList systemSettingsFiles(const QProcessEnvironment& environment);

// The key in the preference store that keeps the dialog's value of a settings-file key.
QString preferenceKeyOfSetting(const QString& settingKey);

// What is wrong with a service address, or nothing: empty is "not set" and fine; anything else
// must be an http or https address with a host.
std::optional<QString> addressProblem(const QString& address);
// The problems of the service addresses in `settings`, one per address that is no address.
QList<SettingsProblem> addressProblems(const Settings& settings);
// What keeps the program from keeping its data in `documentsDir`, or nothing. Makes the data
// folder <documentsDir>/quorvel when it is missing and writes and removes a file in it.
std::optional<QString> documentsFolderProblem(const QString& documentsDir);

// The value of a setting in `settings`, by its settings-file key; empty for an unknown key.
QString settingValue(const Settings& settings, const QString& settingKey);

// The readable name of a setting ("CMS API base") for texts in the window.
QString settingDisplayName(const QString& settingKey);

} // namespace quorvel

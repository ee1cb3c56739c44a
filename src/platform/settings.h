#pragma once
// The addresses of the outside services, the support links and the documents directory, and
// how they are gathered: a settings file, then environment variables, then command-line
// options, each overriding the one before. The CMS token is special: it is taken only from the
// environment or the platform keychain, never from a file or the command line, and it is never
// logged, shown or written by the program.
#include "platform/http_deadlines.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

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
};

// Everything loadSettings() reads, so that tests can hand in their own environment.
struct SettingsInput {
    // Program arguments without the program name. Options this loader knows ("--config FILE",
    // "--storage-base URL", "--key=value" also accepted, see settingsOptionNames()) are taken
    // out; everything else is returned untouched in SettingsResult::remainingArguments.
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

struct SettingsResult {
    std::optional<Settings> settings; // absent when `error` is set
    QString error;                    // names what failed: the file, the key or the option
    QStringList warnings;             // already logged; listed for callers and tests
    QStringList remainingArguments;
};

// Reads the settings file (path from "--config" or else QUORVEL_CONFIG; no file when neither is
// given), then QUORVEL_STORAGE_BASE, QUORVEL_IMAGE_CDN_BASE, QUORVEL_CMS_API_BASE,
// QUORVEL_CMS_PROJECT_ID, QUORVEL_CMS_TOKEN, QUORVEL_DOCUMENTS_DIR, then the options.
// A named settings file that is missing or malformed is an error, as is an option without its
// value. A token found in the file or among the options is ignored with a warning. When the
// environment has no token, the caller may fill `cmsToken` from readKeychainToken().
SettingsResult loadSettings(const SettingsInput& input);

// The defaults when nothing is configured: empty service addresses and links (the program
// then stays offline and makes no requests), no token, and the user's documents directory.
Settings defaultSettings();

// The option names loadSettings() understands, without the leading "--", for usage texts.
QStringList settingsOptionNames();

} // namespace quorvel

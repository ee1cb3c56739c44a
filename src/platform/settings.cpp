/*
 * Gathers the settings from several sources into one value and records which source supplied each
 * key. One table ties every text setting's file key, environment variable, option and member
 * together, and the loader, the usage texts and the lookups by key all work from it. The load
 * parses the command line first, then applies the sources from weakest to strongest, each
 * overwriting the member and its recorded source. An unusable settings file becomes a reported
 * problem and contributes no values, while an option without its value ends the load at once. The
 * check of the documents folder stands apart: the load does not run it, and it touches the disk.
 */
#include "platform/settings.h"

#include "platform/bounded_file.h"

#include "models/json_reader.h"
#include "platform/preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <array>

namespace quorvel {

Q_LOGGING_CATEGORY(lcSettings, "quorvel.settings")

namespace {

// One configurable text: its key in the settings file, its environment variable (empty when it
// has none), its command-line option, its readable name and what it is.
struct Field {
    const char* fileKey;
    const char* envVar;
    const char* option;
    // A pointer to member lets one loop read or write any setting through
    // settings.*(field->member).
    QString Settings::*member;
    const char* name;
    const char* meaning;
    // A person may change it in the preferences dialog.
    bool inDialog;
};

// The table is a function-local static, so its entries keep their addresses for the whole run;
// layers store pointers to them. The array size must equal the number of rows, since a larger one
// would add entries whose text pointers are null, and the loops dereference those.
const std::array<Field, 9>& fields()
{
    static const std::array<Field, 9> table { {
        { "cmsApiBase", "QUORVEL_CMS_API_BASE", "cms-api-base", &Settings::cmsApiBase, "CMS API base",
          "the content service's API root, e.g. https://<project>.api.sanity.io", true },
        { "cmsProjectId", "QUORVEL_CMS_PROJECT_ID", "cms-project-id", &Settings::cmsProjectId, "project identifier",
          "the content service's project", true },
        { "imageCdnBase", "QUORVEL_IMAGE_CDN_BASE", "image-cdn-base", &Settings::imageCdnBase, "image CDN base",
          "where page images come from, e.g. https://cdn.sanity.io/images/<project>/production/", true },
        { "storageBase", "QUORVEL_STORAGE_BASE", "storage-base", &Settings::storageBase, "storage base",
          "where recordings and click tracks come from, e.g. https://<host>/storage/v1/object/public/", true },
        { "documentsDir", "QUORVEL_DOCUMENTS_DIR", "documents-dir", &Settings::documentsDir, "documents folder",
          "the folder whose quorvel/ subfolder keeps the cache and sessions", true },
        { "donationLink", "", "donation-link", &Settings::donationLink, "donation link",
          "the address \"Support Quorvel\" opens", false },
        { "bugReportLink", "", "bug-report-link", &Settings::bugReportLink, "bug report link",
          "the address \"Report a bug\" opens", false },
        { "feedbackLink", "", "feedback-link", &Settings::feedbackLink, "feedback link",
          "the address \"Feedback\" opens", false },
        { "contactAddress", "", "contact-address", &Settings::contactAddress, "contact address",
          "the maker's address the help screen gives", false },
    } };
    return table;
}

// Returns null for a key outside the table, so a caller that dereferences the result must pass a
// known key.
const Field* fieldOfKey(const QString& key)
{
    for (const auto& field : fields()) {
        if (key == QLatin1String(field.fileKey))
            return &field;
    }
    return nullptr;
}

// The token's names stay out of the table, so the generic passes cannot store it from a file or an
// option, and the usage texts built from the table do not list it.
constexpr const char* tokenEnvVar = "QUORVEL_CMS_TOKEN";
constexpr const char* tokenFileKey = "cmsToken";
constexpr const char* tokenOption = "cms-token";
constexpr const char* configEnvVar = "QUORVEL_CONFIG";
constexpr const char* configOption = "config";
// Keys a settings file may hold to explain itself; the program reads nothing from them.
constexpr const char* commentKey = "$comment";

struct ParsedOptions {
    QList<QPair<QString, QString>> values; // option name, value; in the order given
    QStringList remaining;
    QString error;
};

// The token option counts as known although its value is never used. That way its value is
// consumed with it, instead of ending up among the remaining arguments.
bool isKnownOption(const QString& name)
{
    if (name == QLatin1String(configOption) || name == QLatin1String(tokenOption))
        return true;
    for (const auto& field : fields()) {
        if (name == QLatin1String(field.option))
            return true;
    }
    return false;
}

ParsedOptions parseOptions(const QStringList& arguments)
{
    ParsedOptions parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--"))) {
            parsed.remaining << argument;
            continue;
        }
        QString name = argument.mid(2);
        std::optional<QString> value;
        // Only the first '=' separates name from value, so "cms-api-base=x?a=b" gives the name
        // "cms-api-base" and the value "x?a=b". "--config=" gives an empty value, which is not the
        // same as a missing one.
        if (const auto eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        }
        // An unknown option is passed on as it was written, including any "=value" part, so that
        // another parser can still read it.
        if (!isKnownOption(name)) {
            parsed.remaining << argument;
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                parsed.error = QStringLiteral("option --%1: missing value").arg(name);
                return parsed;
            }
            // The next argument is taken as the value whatever it looks like, even when it starts
            // with "--". Advancing the index keeps it from being parsed again as an option.
            value = arguments[++i];
        }
        parsed.values.append({ name, *value });
    }
    return parsed;
}

// One source's values by settings-file key.
using Layer = QList<QPair<const Field*, QString>>;

// Reads a settings file whole: its values (its request deadlines go onto `deadlines`), or an
// error text naming the file or key. A file with one value of the wrong kind is not used at
// all, so that a mistake never leaves the program half on one service and half on another.
std::optional<Layer> readSettingsFile(const QString& path, QString& error, QStringList& warnings, HttpDeadlines& deadlines)
{
    const BoundedRead bytes = readBoundedFile(path, FileKind::settings);
    if (!bytes.ok()) {
        error = QStringLiteral("The settings file %1 cannot be read (%2).").arg(path, bytes.error);
        return std::nullopt;
    }
    const Result<Json> parsed = parseJsonText(bytes.bytes);
    if (!parsed) {
        error = QStringLiteral("The settings file %1 is not valid JSON (%2).").arg(path, parsed.error());
        return std::nullopt;
    }
    const Json& document = *parsed;
    if (!document.is_object()) {
        error = QStringLiteral("The settings file %1 must hold one JSON object.").arg(path);
        return std::nullopt;
    }

    Layer layer;
    for (const auto& [key, value] : document.items()) {
        if (key == commentKey)
            continue;
        // Tested before the table lookup so that a token gets its own warning rather than the one
        // for unknown keys. The warning names the key and leaves out the value.
        if (key == tokenFileKey) {
            warnings << QStringLiteral("settings file %1: \"%2\" is ignored; the token is read only "
                                       "from the environment or the keychain")
                            .arg(path, QLatin1String(tokenFileKey));
            continue;
        }
        if (key == "requestDeadlines") {
            if (const QString problem = applyRequestDeadlines(value, deadlines); !problem.isEmpty()) {
                error = QStringLiteral("The settings file %1 cannot be used: %2.").arg(path, problem);
                return std::nullopt;
            }
            continue;
        }
        const Field* field = fieldOfKey(QString::fromStdString(key));
        if (!field) {
            warnings << QStringLiteral("settings file %1: unknown key \"%2\" ignored")
                            .arg(path, QString::fromStdString(key));
            continue;
        }
        // A null counts as not given, so a weaker source's value stands. An empty string is
        // different: it is stored and overrides that value with nothing.
        if (value.is_null())
            continue;
        if (!value.is_string()) {
            error = QStringLiteral("The settings file %1 cannot be used: %2 must be text.")
                        .arg(path, QString::fromStdString(key));
            // Returning here also drops the values already collected in the layer; the caller
            // applies a layer only after the whole file has been accepted.
            return std::nullopt;
        }
        layer.append({ field, QString::fromStdString(value.get<std::string>()) });
    }
    return layer;
}

// Splits a colon-separated list and drops empty and relative entries: "/a:b::/c" gives "/a" and
// "/c".
QStringList splitPathList(const QString& list)
{
    QStringList folders;
    for (const QString& folder : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    }
    return folders;
}

// Begins with a slash because it is appended directly to a folder path.
const QString settingsFileName = QStringLiteral("/Quorvel/settings.json");

} // namespace

// Address problems do not stop a tool; apart from the command line's error, only an unusable
// settings file does.
QString SettingsResult::toolError() const
{
    if (!settings)
        return error;
    for (const SettingsProblem& problem : problems) {
        if (problem.kind == SettingsProblem::Kind::settingsFile)
            return problem.text;
    }
    return {};
}

bool Settings::hasContentService() const
{
    // An empty address passes addressProblem() as "not set", so it has to be ruled out separately.
    return !cmsApiBase.isEmpty() && !addressProblem(cmsApiBase);
}

Settings defaultSettings()
{
    Settings settings;
    settings.documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return settings;
}

QStringList settingsOptionNames()
{
    QStringList names { QLatin1String(configOption) };
    for (const auto& field : fields())
        names << QLatin1String(field.option);
    return names;
}

QList<SettingDescription> settingDescriptions()
{
    QList<SettingDescription> descriptions;
    for (const auto& field : fields()) {
        descriptions << SettingDescription { QLatin1String(field.fileKey), QLatin1String(field.option),
                                             QLatin1String(field.envVar), QLatin1String(field.meaning) };
    }
    return descriptions;
}

QString userSettingsFile(const QProcessEnvironment& environment)
{
    QString home = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    // An unset or relative XDG_CONFIG_HOME is passed over in favour of HOME, so HOME=/home/u gives
    // /home/u/.config/Quorvel/settings.json. Without HOME the result is empty, which
    // loadSettings() takes to mean that there is no user file.
    if (!QDir::isAbsolutePath(home)) {
        const QString user = environment.value(QStringLiteral("HOME"));
        if (user.isEmpty())
            return {};
        home = user + QStringLiteral("/.config");
    }
    return home + settingsFileName;
}

QStringList systemSettingsFiles(const QProcessEnvironment& environment)
{
    QStringList folders = splitPathList(environment.value(QStringLiteral("XDG_CONFIG_DIRS")));
    // The default also applies when the variable is set but holds no absolute folder.
    if (folders.isEmpty())
        folders << QStringLiteral("/etc/xdg");
    QStringList files;
    for (const QString& folder : std::as_const(folders))
        files << folder + settingsFileName;
    return files;
}

QString preferenceKeyOfSetting(const QString& settingKey)
{
    return QStringLiteral("settings/") + settingKey;
}

QString settingValue(const Settings& settings, const QString& settingKey)
{
    const Field* field = fieldOfKey(settingKey);
    return field ? settings.*(field->member) : QString();
}

QString settingDisplayName(const QString& settingKey)
{
    const Field* field = fieldOfKey(settingKey);
    // An unknown key is returned as its own name, so a message built from it still says something.
    return field ? QLatin1String(field->name) : settingKey;
}

std::optional<QString> addressProblem(const QString& address)
{
    if (address.isEmpty())
        return std::nullopt;
    // Strict mode makes QUrl reject malformed input instead of repairing it. A bare host name
    // parses without a scheme and is therefore refused by the test below.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty())
        return QStringLiteral("\"%1\" is not a web address; it must begin with https:// or http:// and name a host.")
            .arg(address);
    return std::nullopt;
}

QList<SettingsProblem> addressProblems(const Settings& settings)
{
    QList<SettingsProblem> problems;
    for (const QString& key : { SettingKeys::cmsApiBase, SettingKeys::imageCdnBase, SettingKeys::storageBase }) {
        // The lookup is dereferenced unchecked, so every key in this list must have a row in
        // fields(). The problem text starts with the quoted address, which is why the sentence
        // reads: The CMS API base "abc" is not a web address.
        if (const std::optional<QString> problem = addressProblem(settings.*(fieldOfKey(key)->member))) {
            problems << SettingsProblem { SettingsProblem::Kind::address, key,
                                          QStringLiteral("The %1 %2").arg(settingDisplayName(key), *problem) };
        }
    }
    return problems;
}

// The checks run from the outside in, so the text names the first obstacle: no folder set, a file
// in place of the folder, a file in place of its subfolder, a subfolder that cannot be made, and
// finally one that cannot be written.
std::optional<QString> documentsFolderProblem(const QString& documentsDir)
{
    if (documentsDir.isEmpty())
        return QStringLiteral("No documents folder is set, so nothing can be kept on this computer.");
    const QFileInfo folder(documentsDir);
    if (folder.exists() && !folder.isDir())
        return QStringLiteral("The documents folder %1 cannot be used: it is a file, not a folder.").arg(documentsDir);
    const QString root = documentsDir + QStringLiteral("/quorvel");
    const QFileInfo existing(root);
    if (existing.exists() && !existing.isDir())
        return QStringLiteral("The documents folder %1 cannot be used: %2 is a file, not a folder.").arg(documentsDir, root);
    if (!existing.exists() && !QDir().mkpath(root))
        return QStringLiteral("The documents folder %1 cannot be used: the folder %2 cannot be made there.")
            .arg(documentsDir, root);
    // Creating a real file tests writing directly instead of inferring it from permission bits.
    // QTemporaryFile deletes the file when the probe goes out of scope.
    QTemporaryFile probe(root + QStringLiteral("/.write-check-XXXXXX"));
    if (!probe.open())
        return QStringLiteral("The documents folder %1 cannot be used: nothing can be written in %2.").arg(documentsDir, root);
    return std::nullopt;
}

SettingsResult loadSettings(const SettingsInput& input)
{
    SettingsResult result;
    ParsedOptions options = parseOptions(input.arguments);
    result.remainingArguments = options.remaining;
    // The settings stay absent on this path, and none of the sources has been read yet.
    if (!options.error.isEmpty()) {
        result.error = options.error;
        return result;
    }

    Settings settings = defaultSettings();
    // Later calls replace both the value and its recorded source, so the order of the calls below
    // is the precedence. A setting that no source supplies gets no entry in the sources and keeps
    // its default.
    const auto apply = [&](const Layer& layer, SettingOrigin origin, const QString& where) {
        for (const auto& [field, value] : layer) {
            settings.*(field->member) = value;
            result.sources.insert(QLatin1String(field->fileKey), SettingSource { origin, where });
        }
    };
    const auto applyFile = [&](const QString& path, SettingOrigin origin) {
        QString error;
        // The file is read into a copy of the deadlines, so a file refused after its deadlines
        // were parsed leaves the current ones unchanged.
        HttpDeadlines deadlines = settings.requestDeadlines;
        if (const std::optional<Layer> layer = readSettingsFile(path, error, result.warnings, deadlines)) {
            apply(*layer, origin, path);
            settings.requestDeadlines = deadlines;
            settings.configFile = path;
        } else {
            result.problems << SettingsProblem { SettingsProblem::Kind::settingsFile, QString(), error };
        }
    };

    // The file named on the command line or in the environment stands for the user's own.
    QString namedFile = input.environment.value(QLatin1String(configEnvVar));
    // The last --config wins, and any of them replaces the environment's choice. An empty one
    // clears that choice, so the user's usual file is considered again.
    for (const auto& [name, value] : options.values) {
        if (name == QLatin1String(configOption))
            namedFile = value;
    }
    const QString userFile = namedFile.isEmpty() ? userSettingsFile(input.environment) : namedFile;
    // A named file counts as present without a look at the disk. It is therefore tried even when
    // missing, and the system file does not silently take its place.
    const bool userHasFile = !namedFile.isEmpty() || (!userFile.isEmpty() && QFileInfo::exists(userFile));
    if (!userHasFile) {
        for (const QString& systemFile : systemSettingsFiles(input.environment)) {
            // The first file that exists ends the search even if it turns out to be unusable; the
            // folders after it are not tried.
            if (QFileInfo::exists(systemFile)) {
                applyFile(systemFile, SettingOrigin::systemFile);
                break;
            }
        }
    }

    if (input.preferences) {
        Layer chosen;
        for (const auto& field : fields()) {
            if (!field.inDialog)
                continue;
            const std::optional<QString> value = input.preferences->getText(preferenceKeyOfSetting(QLatin1String(field.fileKey)));
            // An empty preference counts as not chosen, so the system file's value or the default
            // shows through.
            if (value && !value->isEmpty())
                chosen.append({ &field, *value });
        }
        apply(chosen, SettingOrigin::preferences, QString());
    }

    // Applied after the preferences so that the file's values win over them. Since the system file
    // is read only when there is no user file, at most one settings file is read per load.
    if (userHasFile)
        applyFile(userFile, SettingOrigin::settingsFile);

    for (const auto& field : fields()) {
        // The first test skips settings that have no variable. A variable that is set but empty
        // still counts: an empty QUORVEL_CMS_API_BASE clears an address from a file, and without
        // an option to replace it no content service is set up.
        if (*field.envVar && input.environment.contains(QLatin1String(field.envVar))) {
            apply(Layer { { &field, input.environment.value(QLatin1String(field.envVar)) } }, SettingOrigin::environment,
                  QLatin1String(field.envVar));
        }
    }
    // Unlike the variables above, an empty token is treated as absent, which leaves the caller
    // free to fill it from the keychain.
    if (const QString token = input.environment.value(QLatin1String(tokenEnvVar)); !token.isEmpty())
        settings.cmsToken = token;

    // Options are applied in the order given, so the last of a repeated option wins. "--config"
    // matches no row in the table and passes through without effect, having been used above.
    for (const auto& [name, value] : options.values) {
        if (name == QLatin1String(tokenOption)) {
            result.warnings << QStringLiteral("option --%1 is ignored; the token is read only from the "
                                              "environment or the keychain")
                                   .arg(QLatin1String(tokenOption));
            continue;
        }
        for (const auto& field : fields()) {
            if (name == QLatin1String(field.option))
                apply(Layer { { &field, value } }, SettingOrigin::commandLine, QStringLiteral("--") + name);
        }
    }

    // Checked only once all sources are merged, so a bad address that a stronger source has
    // replaced is not reported.
    result.problems << addressProblems(settings);

    for (const QString& warning : std::as_const(result.warnings))
        qCWarning(lcSettings).noquote() << warning;
    for (const SettingsProblem& problem : std::as_const(result.problems))
        qCWarning(lcSettings).noquote() << problem.text;
    result.settings = settings;
    return result;
}

} // namespace quorvel

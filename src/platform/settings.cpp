#include "platform/settings.h"

#include "platform/bounded_file.h"

#include "models/json_reader.h"

#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <array>

namespace quorvel {

Q_LOGGING_CATEGORY(lcSettings, "quorvel.settings")

namespace {

// One configurable text: its key in the settings file, its environment variable (empty when it
// has none) and its command-line option.
struct Field {
    const char* fileKey;
    const char* envVar;
    const char* option;
    QString Settings::*member;
};

const std::array<Field, 9>& fields()
{
    static const std::array<Field, 9> table { {
        { "storageBase", "QUORVEL_STORAGE_BASE", "storage-base", &Settings::storageBase },
        { "imageCdnBase", "QUORVEL_IMAGE_CDN_BASE", "image-cdn-base", &Settings::imageCdnBase },
        { "cmsApiBase", "QUORVEL_CMS_API_BASE", "cms-api-base", &Settings::cmsApiBase },
        { "cmsProjectId", "QUORVEL_CMS_PROJECT_ID", "cms-project-id", &Settings::cmsProjectId },
        { "documentsDir", "QUORVEL_DOCUMENTS_DIR", "documents-dir", &Settings::documentsDir },
        { "donationLink", "", "donation-link", &Settings::donationLink },
        { "bugReportLink", "", "bug-report-link", &Settings::bugReportLink },
        { "feedbackLink", "", "feedback-link", &Settings::feedbackLink },
        { "contactAddress", "", "contact-address", &Settings::contactAddress },
    } };
    return table;
}

constexpr const char* tokenEnvVar = "QUORVEL_CMS_TOKEN";
constexpr const char* tokenFileKey = "cmsToken";
constexpr const char* tokenOption = "cms-token";
constexpr const char* configEnvVar = "QUORVEL_CONFIG";
constexpr const char* configOption = "config";

struct ParsedOptions {
    QList<QPair<QString, QString>> values; // option name, value; in the order given
    QStringList remaining;
    QString error;
};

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
        if (const auto eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        }
        if (!isKnownOption(name)) {
            parsed.remaining << argument;
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                parsed.error = QStringLiteral("option --%1: missing value").arg(name);
                return parsed;
            }
            value = arguments[++i];
        }
        parsed.values.append({ name, *value });
    }
    return parsed;
}

// Applies the settings file; returns an error text naming the file or key, or an empty text.
QString applyFile(const QString& path, Settings& settings, QStringList& warnings)
{
    const BoundedRead bytes = readBoundedFile(path, FileKind::settings);
    if (!bytes.ok())
        return QStringLiteral("settings file %1: cannot be read (%2)").arg(path, bytes.error);
    const Result<Json> parsed = parseJsonText(bytes.bytes);
    if (!parsed)
        return QStringLiteral("settings file %1: not valid JSON (%2)").arg(path, parsed.error());
    const Json& document = *parsed;
    if (!document.is_object())
        return QStringLiteral("settings file %1: expected an object").arg(path);

    for (const auto& [key, value] : document.items()) {
        if (key == tokenFileKey) {
            warnings << QStringLiteral("settings file %1: \"%2\" is ignored; the token is read only "
                                       "from the environment or the keychain")
                            .arg(path, QLatin1String(tokenFileKey));
            continue;
        }
        if (key == "requestDeadlines") {
            if (const QString error = applyRequestDeadlines(value, settings.requestDeadlines); !error.isEmpty())
                return QStringLiteral("settings file %1: %2").arg(path, error);
            continue;
        }
        const Field* field = nullptr;
        for (const auto& candidate : fields()) {
            if (key == candidate.fileKey)
                field = &candidate;
        }
        if (!field) {
            warnings << QStringLiteral("settings file %1: unknown key \"%2\" ignored")
                            .arg(path, QString::fromStdString(key));
            continue;
        }
        if (value.is_null())
            continue;
        if (!value.is_string())
            return QStringLiteral("settings file %1: %2: expected text").arg(path, QString::fromStdString(key));
        settings.*(field->member) = QString::fromStdString(value.get<std::string>());
    }
    return {};
}

} // namespace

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

SettingsResult loadSettings(const SettingsInput& input)
{
    SettingsResult result;
    ParsedOptions options = parseOptions(input.arguments);
    result.remainingArguments = options.remaining;
    if (!options.error.isEmpty()) {
        result.error = options.error;
        return result;
    }

    Settings settings = defaultSettings();

    QString configPath = input.environment.value(QLatin1String(configEnvVar));
    for (const auto& [name, value] : options.values) {
        if (name == QLatin1String(configOption))
            configPath = value;
    }
    if (!configPath.isEmpty()) {
        if (QString error = applyFile(configPath, settings, result.warnings); !error.isEmpty()) {
            result.error = error;
            return result;
        }
        settings.configFile = configPath;
    }

    for (const auto& field : fields()) {
        if (*field.envVar && input.environment.contains(QLatin1String(field.envVar)))
            settings.*(field.member) = input.environment.value(QLatin1String(field.envVar));
    }
    if (const QString token = input.environment.value(QLatin1String(tokenEnvVar)); !token.isEmpty())
        settings.cmsToken = token;

    for (const auto& [name, value] : options.values) {
        if (name == QLatin1String(tokenOption)) {
            result.warnings << QStringLiteral("option --%1 is ignored; the token is read only from the "
                                              "environment or the keychain")
                                   .arg(QLatin1String(tokenOption));
            continue;
        }
        for (const auto& field : fields()) {
            if (name == QLatin1String(field.option))
                settings.*(field.member) = value;
        }
    }

    for (const QString& warning : std::as_const(result.warnings))
        qCWarning(lcSettings).noquote() << warning;
    result.settings = settings;
    return result;
}

} // namespace quorvel

#include "platform/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    QString writeFile(const QByteArray& json)
    {
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        return path;
    }

    static QProcessEnvironment env(std::initializer_list<std::pair<const char*, QString>> values)
    {
        QProcessEnvironment environment;
        for (const auto& [name, value] : values)
            environment.insert(QLatin1String(name), value);
        return environment;
    }

    QTemporaryDir dir;
};

TEST_F(SettingsTest, LaterSourcesOverrideEarlierOnes)
{
    const QString path = writeFile(R"({"storageBase": "file-storage", "imageCdnBase": "file-cdn",
        "cmsApiBase": "file-api", "cmsProjectId": "file-project", "donationLink": "file-donate"})");
    const auto result = loadSettings({
        .arguments = { QStringLiteral("--cms-api-base"), QStringLiteral("option-api"),
                       QStringLiteral("--donation-link=option-donate") },
        .environment = env({ { "QUORVEL_CONFIG", path },
                             { "QUORVEL_IMAGE_CDN_BASE", QStringLiteral("env-cdn") },
                             { "QUORVEL_CMS_API_BASE", QStringLiteral("env-api") } }),
    });
    ASSERT_TRUE(result.settings) << result.error.toStdString();
    const Settings& s = *result.settings;

    struct Case {
        const char* name;
        QString actual;
        QString expected;
    };
    const Case cases[] = {
        { "file only", s.storageBase, QStringLiteral("file-storage") },
        { "environment over file", s.imageCdnBase, QStringLiteral("env-cdn") },
        { "option over environment", s.cmsApiBase, QStringLiteral("option-api") },
        { "file, no override", s.cmsProjectId, QStringLiteral("file-project") },
        { "option over file", s.donationLink, QStringLiteral("option-donate") },
        { "nothing configured", s.feedbackLink, QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(s.configFile, path);
}

TEST_F(SettingsTest, ConfigOptionWinsOverConfigVariable)
{
    const QString path = writeFile(R"({"cmsProjectId": "from-option-file"})");
    const auto result = loadSettings({
        .arguments = { QStringLiteral("--config"), path },
        .environment = env({ { "QUORVEL_CONFIG", dir.filePath(QStringLiteral("absent.json")) } }),
    });
    ASSERT_TRUE(result.settings) << result.error.toStdString();
    EXPECT_EQ(result.settings->cmsProjectId, QStringLiteral("from-option-file"));
}

TEST_F(SettingsTest, TokenComesOnlyFromTheEnvironment)
{
    const QString path = writeFile(R"({"cmsToken": "file-secret"})");
    const auto fromFileAndOption = loadSettings({
        .arguments = { QStringLiteral("--config"), path, QStringLiteral("--cms-token"), QStringLiteral("option-secret") },
        .environment = {},
    });
    ASSERT_TRUE(fromFileAndOption.settings);
    EXPECT_FALSE(fromFileAndOption.settings->cmsToken);
    ASSERT_EQ(fromFileAndOption.warnings.size(), 2);
    for (const QString& warning : fromFileAndOption.warnings) {
        EXPECT_FALSE(warning.contains(QStringLiteral("secret"))) << "a warning must not repeat the token";
        EXPECT_TRUE(warning.contains(QStringLiteral("ignored")));
    }
    EXPECT_TRUE(fromFileAndOption.remainingArguments.isEmpty()) << "the token option is consumed, not passed on";

    const auto fromEnvironment = loadSettings({
        .arguments = { QStringLiteral("--config"), path },
        .environment = env({ { "QUORVEL_CMS_TOKEN", QStringLiteral("env-secret") } }),
    });
    ASSERT_TRUE(fromEnvironment.settings);
    EXPECT_EQ(fromEnvironment.settings->cmsToken, QStringLiteral("env-secret"));
}

TEST_F(SettingsTest, DefaultsWhenNothingIsConfigured)
{
    const auto result = loadSettings({ .arguments = {}, .environment = {} });
    ASSERT_TRUE(result.settings);
    EXPECT_TRUE(result.settings->cmsApiBase.isEmpty());
    EXPECT_TRUE(result.settings->storageBase.isEmpty());
    EXPECT_FALSE(result.settings->cmsToken);
    EXPECT_FALSE(result.settings->documentsDir.isEmpty());
    EXPECT_TRUE(result.warnings.isEmpty());
}

TEST_F(SettingsTest, DocumentsDirectoryCanBeOverridden)
{
    const auto result = loadSettings({
        .arguments = {},
        .environment = env({ { "QUORVEL_DOCUMENTS_DIR", QStringLiteral("/tmp/quorvel-docs") } }),
    });
    ASSERT_TRUE(result.settings);
    EXPECT_EQ(result.settings->documentsDir, QStringLiteral("/tmp/quorvel-docs"));
}

TEST_F(SettingsTest, UnknownArgumentsArePassedOn)
{
    const auto result = loadSettings({
        .arguments = { QStringLiteral("check-score"), QStringLiteral("-"), QStringLiteral("--image-base"),
                       QStringLiteral("x"), QStringLiteral("--storage-base"), QStringLiteral("s") },
        .environment = {},
    });
    ASSERT_TRUE(result.settings);
    EXPECT_EQ(result.settings->storageBase, QStringLiteral("s"));
    EXPECT_EQ(result.remainingArguments,
              QStringList({ QStringLiteral("check-score"), QStringLiteral("-"), QStringLiteral("--image-base"), QStringLiteral("x") }));
}

TEST_F(SettingsTest, RequestDeadlinesHaveDefaultsTheFileMayChange)
{
    const auto defaults = loadSettings({ .arguments = {}, .environment = {} });
    ASSERT_TRUE(defaults.settings);
    EXPECT_EQ(defaults.settings->requestDeadlines, HttpDeadlines {});

    const QString path = writeFile(R"({"requestDeadlines": {"connectSeconds": 4, "querySeconds": 90,
        "minimumBytesPerSecond": 256, "installerSeconds": 7200}})");
    const auto result = loadSettings({ .arguments = { QStringLiteral("--config"), path }, .environment = {} });
    ASSERT_TRUE(result.settings) << result.error.toStdString();
    HttpDeadlines expected;
    expected.connect = std::chrono::seconds(4);
    expected.query = std::chrono::seconds(90);
    expected.minimumBytesPerSecond = 256;
    expected.installer = std::chrono::seconds(7200);
    EXPECT_EQ(result.settings->requestDeadlines, expected);
}

TEST_F(SettingsTest, BrokenInputIsAnErrorNamingWhatFailed)
{
    struct Case {
        const char* name;
        QByteArray file;        // written when not empty
        QStringList arguments;
        QString expectedInError;
    };
    const Case cases[] = {
        { "malformed file", "{not json", {}, QStringLiteral("not valid JSON") },
        { "not an object", "[1, 2]", {}, QStringLiteral("expected an object") },
        { "wrong type", R"({"cmsApiBase": 42})", {}, QStringLiteral("cmsApiBase: expected text") },
        { "missing file", {}, { QStringLiteral("--config"), QStringLiteral("/nonexistent/quorvel.json") },
          QStringLiteral("/nonexistent/quorvel.json") },
        { "option without value", {}, { QStringLiteral("--cms-api-base") }, QStringLiteral("--cms-api-base") },
        { "deadline that is not a whole number", R"({"requestDeadlines": {"querySeconds": 2.5}})", {},
          QStringLiteral("requestDeadlines.querySeconds: expected a whole number above 0") },
        { "deadline of no time", R"({"requestDeadlines": {"connectSeconds": 0}})", {},
          QStringLiteral("requestDeadlines.connectSeconds") },
        { "unknown deadline", R"({"requestDeadlines": {"lunchSeconds": 3}})", {},
          QStringLiteral("requestDeadlines.lunchSeconds: unknown key") },
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        if (!c.file.isEmpty())
            arguments = QStringList { QStringLiteral("--config"), writeFile(c.file) };
        const auto result = loadSettings({ .arguments = arguments, .environment = {} });
        EXPECT_FALSE(result.settings) << c.name;
        EXPECT_TRUE(result.error.contains(c.expectedInError)) << c.name << ": " << result.error.toStdString();
    }
}

} // namespace
} // namespace quorvel

/*
 * Checks how loadSettings() merges settings files, stored preferences, environment variables and
 * command-line options into one result, and how it reports input it cannot use. Tests write JSON
 * into a temporary folder, hand over arguments and environment as plain values, and compare the
 * merged settings with their recorded sources, warnings and problems. A malformed option leaves
 * the result without settings, while an unusable file or address leaves settings in place and adds
 * a problem, so tests assert that settings exist before they read them. The last test asks
 * documentsFolderProblem() directly about folders on the real file system.
 */
#include "platform/settings.h"

#include "platform/preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// and no file of one test is seen by another.
class SettingsTest : public ::testing::Test {
protected:
    // Writes to the same name each time, so a second call in one test replaces the first file and
    // returns the same path. The file lies outside the folders that env() sets up, so a test has
    // to name it through --config or QUORVEL_CONFIG for it to be read.
    QString writeFile(const QByteArray& json)
    {
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        QFile file(path);
        // An ASSERT returns without a value and would not compile in a function that returns a
        // QString, so a failed open is recorded here and the function goes on.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes may still sit in QFile's buffer after this call. The destructor flushes and
        // closes the file at the return, before the caller loads it.
        file.write(json);
        return path;
    }

    // The given variables, with the user's and the system's configuration folders in this
    // test's folder, so that no settings file of the machine is read.
    QProcessEnvironment env(std::initializer_list<std::pair<const char*, QString>> values) const
    {
        // A default-made QProcessEnvironment is empty and not a copy of the process's own, so a
        // QUORVEL_ variable set in the developer's shell cannot change a result.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("user")));
        // XDG_CONFIG_DIRS is a colon-separated list searched from left to right. No test writes
        // into "vendor", so finding the file in "system" also shows that the search goes on past a
        // folder without one.
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("vendor")) + u':' + dir.filePath(QStringLiteral("system")));
        // The given values go in last, so a test that passes one of the two XDG variables itself
        // replaces the folder set above.
        for (const auto& [name, value] : values)
            environment.insert(QLatin1String(name), value);
        return environment;
    }

    // Writes a settings file where the environment of env() places the user's or the system's.
    QString writeConfig(const QString& folder, const QByteArray& json)
    {
        // QFile::open creates no folders, so the folder has to be there first. mkpath also
        // succeeds when it exists already.
        QDir(dir.path()).mkpath(folder + QStringLiteral("/Quorvel"));
        // Tests compare this path with SettingSource and configFile as text, so it must be spelt
        // the way the loader builds it from the variables in env().
        const QString path = dir.filePath(folder + QStringLiteral("/Quorvel/settings.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        return path;
    }

    // Deletes the folder and all that was written into it when the fixture is destroyed at the end
    // of the test.
    QTemporaryDir dir;
};

// The file sets five keys, the environment two of them and the options two. cmsApiBase is in all
// three sources and must come out as "option-api"; donationLink skips the environment, so an
// option also has to win directly over the file.
TEST_F(SettingsTest, LaterSourcesOverrideEarlierOnes)
{
    // The values are bare words that name their source, so a wrong winner is readable in the
    // failure text. A CMS address that is no address is only a problem and does not stop the load.
    const QString path = writeFile(R"({"storageBase": "file-storage", "imageCdnBase": "file-cdn",
        "cmsApiBase": "file-api", "cmsProjectId": "file-project", "donationLink": "file-donate"})");
    // The two options use the two accepted spellings: the value as the next argument, and the
    // value after an equals sign.
    const auto result = loadSettings({
        .arguments = { QStringLiteral("--cms-api-base"), QStringLiteral("option-api"),
                       QStringLiteral("--donation-link=option-donate") },
        .environment = env({ { "QUORVEL_CONFIG", path },
                             { "QUORVEL_IMAGE_CDN_BASE", QStringLiteral("env-cdn") },
                             { "QUORVEL_CMS_API_BASE", QStringLiteral("env-api") } }),
    });
    ASSERT_TRUE(result.settings) << result.error.toStdString();
    // A reference into result, so it is valid only as long as result lives.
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
    // configFile reports the file that was read, also when it was named by the variable and not by
    // the option.
    EXPECT_EQ(s.configFile, path);
}

// Each source overrides the one before: the system's file, the dialog's choices, the user's
// file, the environment, the options; and each value says where it comes from.
TEST_F(SettingsTest, EverySourceHasItsPlaceAndIsNamed)
{
    // The "$comment" key and the null donationLink must both pass without a warning, which the
    // first load checks below. documentsDir is set in this file and in no other source, so it is
    // the one key for which the system's file can win.
    const QString system = writeConfig(QStringLiteral("system"), R"({"$comment": ["for every user"],
        "cmsApiBase": "https://system.example", "cmsProjectId": "system-project", "imageCdnBase": "https://system-cdn.example/",
        "storageBase": "https://system-storage.example/", "documentsDir": "/system-docs", "donationLink": null})");
    // The store is handed to loadSettings() by pointer, so it must outlive each of the loads
    // below.
    PreferenceStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
    // The dialog's choices are stored under the key that preferenceKeyOfSetting() derives; a value
    // stored under the plain setting key would not test that mapping.
    for (const auto& [key, value] : { std::pair { SettingKeys::cmsApiBase, QStringLiteral("https://dialog.example") },
                                      std::pair { SettingKeys::cmsProjectId, QStringLiteral("dialog-project") },
                                      std::pair { SettingKeys::imageCdnBase, QStringLiteral("https://dialog-cdn.example/") },
                                      std::pair { SettingKeys::storageBase, QStringLiteral("https://dialog-storage.example/") } })
        preferences.setText(preferenceKeyOfSetting(key), value);
    // env({}) still points at the user's folder, but no file is there yet, so the loader falls
    // back to the system's. The user's file must not be written before this load.
    const auto withoutUserFile = loadSettings({ .arguments = {}, .environment = env({}), .preferences = &preferences });
    ASSERT_TRUE(withoutUserFile.settings);
    EXPECT_EQ(withoutUserFile.settings->documentsDir, QStringLiteral("/system-docs"));
    // The second member of SettingSource tells where within the origin the value was found: the
    // path for a file, the option or variable name for the other two, and nothing for preferences.
    EXPECT_EQ(withoutUserFile.sources.value(SettingKeys::documentsDir), (SettingSource { SettingOrigin::systemFile, system }));
    EXPECT_EQ(withoutUserFile.settings->cmsApiBase, QStringLiteral("https://dialog.example"));
    EXPECT_EQ(withoutUserFile.sources.value(SettingKeys::cmsApiBase).origin, SettingOrigin::preferences);
    // A value from the preferences is not fixed, since no stronger source holds it in place.
    EXPECT_FALSE(withoutUserFile.sources.value(SettingKeys::cmsApiBase).isFixed());
    EXPECT_TRUE(withoutUserFile.warnings.isEmpty()) << withoutUserFile.warnings.join(u'|').toStdString();

    // From here each stronger source names one key less: the preferences four, this file three,
    // the environment two and the options one. So each source wins exactly one key, and a swap of
    // two neighbours in the order shows up in the table.
    const QString user = writeConfig(QStringLiteral("user"), R"({"cmsApiBase": "https://user.example",
        "cmsProjectId": "user-project", "imageCdnBase": "https://user-cdn.example/"})");
    const auto result = loadSettings({
        .arguments = { QStringLiteral("--cms-api-base=https://option.example") },
        .environment = env({ { "QUORVEL_CMS_API_BASE", QStringLiteral("https://env.example") },
                             { "QUORVEL_CMS_PROJECT_ID", QStringLiteral("env-project") } }),
        .preferences = &preferences,
    });
    ASSERT_TRUE(result.settings);
    struct Case {
        QString key;
        QString actual;
        QString expected;
        SettingSource source;
    };
    // For cmsApiBase the source is the bare option name, though the argument was given with "="
    // and a value. The last row expects a default-made source, because a built-in value comes from
    // none of the sources.
    const Case cases[] = {
        { SettingKeys::cmsApiBase, result.settings->cmsApiBase, QStringLiteral("https://option.example"),
          { SettingOrigin::commandLine, QStringLiteral("--cms-api-base") } },
        { SettingKeys::cmsProjectId, result.settings->cmsProjectId, QStringLiteral("env-project"),
          { SettingOrigin::environment, QStringLiteral("QUORVEL_CMS_PROJECT_ID") } },
        { SettingKeys::imageCdnBase, result.settings->imageCdnBase, QStringLiteral("https://user-cdn.example/"),
          { SettingOrigin::settingsFile, user } },
        { SettingKeys::storageBase, result.settings->storageBase, QStringLiteral("https://dialog-storage.example/"),
          { SettingOrigin::preferences, QString() } },
        // With a file of the user's own the system's is not read.
        { SettingKeys::documentsDir, result.settings->documentsDir, defaultSettings().documentsDir, {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.key.toStdString();
        EXPECT_EQ(result.sources.value(c.key), c.source) << c.key.toStdString();
        // A value is fixed when a source stronger than the preferences set it. The comparison
        // rests on the order of SettingOrigin's enumerators, so a new origin must be placed on the
        // right side of preferences: environment > preferences gives true for cmsProjectId, while
        // preferences > preferences gives false for storageBase.
        EXPECT_EQ(result.sources.value(c.key).isFixed(), c.source.origin > SettingOrigin::preferences) << c.key.toStdString();
    }
    EXPECT_EQ(result.settings->configFile, user);

    // A file named on the command line stands in for the user's.
    const QString named = writeFile(R"({"cmsProjectId": "named-project"})");
    const auto withNamedFile = loadSettings({ .arguments = { QStringLiteral("--config"), named }, .environment = env({}),
                                              .preferences = &preferences });
    ASSERT_TRUE(withNamedFile.settings);
    EXPECT_EQ(withNamedFile.settings->cmsProjectId, QStringLiteral("named-project"));
    EXPECT_EQ(withNamedFile.settings->imageCdnBase, QStringLiteral("https://dialog-cdn.example/"));
}

// The variable names a file that does not exist. A missing file would leave the settings in place
// with cmsProjectId unset, so the project id is what proves that the option's path was taken.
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
    // Both refused tokens contain the word "secret", so the one search in the loop below finds
    // either of them in a warning.
    const QString path = writeFile(R"({"cmsToken": "file-secret"})");
    const auto fromFileAndOption = loadSettings({
        .arguments = { QStringLiteral("--config"), path, QStringLiteral("--cms-token"), QStringLiteral("option-secret") },
        .environment = {},
    });
    ASSERT_TRUE(fromFileAndOption.settings);
    EXPECT_FALSE(fromFileAndOption.settings->cmsToken);
    // One warning is for the key in the file and one for the option; neither may hide the other.
    ASSERT_EQ(fromFileAndOption.warnings.size(), 2);
    for (const QString& warning : fromFileAndOption.warnings) {
        EXPECT_FALSE(warning.contains(QStringLiteral("secret"))) << "a warning must not repeat the token";
        EXPECT_TRUE(warning.contains(QStringLiteral("ignored")));
    }
    // The option's value has to be consumed along with its name, or "option-secret" would travel
    // on to whatever reads the remaining arguments.
    EXPECT_TRUE(fromFileAndOption.remainingArguments.isEmpty()) << "the token option is consumed, not passed on";

    const auto fromEnvironment = loadSettings({
        .arguments = { QStringLiteral("--config"), path },
        .environment = env({ { "QUORVEL_CMS_TOKEN", QStringLiteral("env-secret") } }),
    });
    // The file with its own token is still passed in this load, so the environment's token must be
    // taken in spite of it.
    ASSERT_TRUE(fromEnvironment.settings);
    EXPECT_EQ(fromEnvironment.settings->cmsToken, QStringLiteral("env-secret"));
}

// Having no source at all is a normal start and not an error: the service addresses stay empty,
// the token is absent, and the documents folder alone is checked for having a built-in value.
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

// The path is taken over as text, and the test does not create the folder. Whether a folder can be
// used is a separate question, answered by documentsFolderProblem().
TEST_F(SettingsTest, DocumentsDirectoryCanBeOverridden)
{
    const auto result = loadSettings({
        .arguments = {},
        .environment = env({ { "QUORVEL_DOCUMENTS_DIR", QStringLiteral("/tmp/quorvel-docs") } }),
    });
    ASSERT_TRUE(result.settings);
    EXPECT_EQ(result.settings->documentsDir, QStringLiteral("/tmp/quorvel-docs"));
}

// Of six arguments the known option and its value are taken out and the other four keep their
// order. An unknown option such as --image-base is no error here; it is left, with its value, for
// a later reader.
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

// The option stands last with no value after it. Unlike an unusable file, this leaves no settings
// at all, and toolError() returns the same text as error.
TEST_F(SettingsTest, AMalformedOptionIsAnErrorNamingIt)
{
    const auto result = loadSettings({ .arguments = { QStringLiteral("--cms-api-base") }, .environment = {} });
    EXPECT_FALSE(result.settings);
    EXPECT_TRUE(result.error.contains(QStringLiteral("--cms-api-base"))) << result.error.toStdString();
    EXPECT_EQ(result.toolError(), result.error);
}

TEST_F(SettingsTest, RequestDeadlinesHaveDefaultsTheFileMayChange)
{
    const auto defaults = loadSettings({ .arguments = {}, .environment = {} });
    ASSERT_TRUE(defaults.settings);
    // Comparing with a default-made HttpDeadlines keeps the default numbers in one place, so
    // changing them needs no edit here.
    EXPECT_EQ(defaults.settings->requestDeadlines, HttpDeadlines {});

    const QString path = writeFile(R"({"requestDeadlines": {"connectSeconds": 4, "querySeconds": 90,
        "minimumBytesPerSecond": 256, "installerSeconds": 7200}})");
    const auto result = loadSettings({ .arguments = { QStringLiteral("--config"), path }, .environment = {} });
    ASSERT_TRUE(result.settings) << result.error.toStdString();
    // Starts from the defaults and changes just the four values the file names, so a deadline that
    // the file leaves out must keep its default. The file gives plain seconds and the fields are
    // durations: 7200 becomes two hours.
    HttpDeadlines expected;
    expected.connect = std::chrono::seconds(4);
    expected.query = std::chrono::seconds(90);
    expected.minimumBytesPerSecond = 256;
    expected.installer = std::chrono::seconds(7200);
    EXPECT_EQ(result.settings->requestDeadlines, expected);
}

// A settings file that cannot be used is left out whole and said; the program starts on the
// other sources. Tools, which have no window, stop on it.
TEST_F(SettingsTest, AFileThatCannotBeUsedIsAProblemNamingTheFileAndWhy)
{
    struct Case {
        const char* name;
        QByteArray file; // written when not empty
        QString expectedInText;
    };
    // The row with the wrong type also holds a valid storageBase. It is there so that the check
    // for an empty storageBase below shows that one bad value drops the whole file and not just
    // its own key.
    const Case cases[] = {
        { "malformed", "{not json", QStringLiteral("is not valid JSON") },
        { "not an object", "[1, 2]", QStringLiteral("must hold one JSON object") },
        { "a value of the wrong type", R"({"storageBase": "https://s.example/", "cmsApiBase": 42})",
          QStringLiteral("cmsApiBase must be text") },
        { "missing", {}, QStringLiteral("cannot be read") },
        { "a deadline that is not a whole number", R"({"requestDeadlines": {"querySeconds": 2.5}})",
          QStringLiteral("requestDeadlines.querySeconds: expected a whole number above 0") },
        { "a deadline of no time", R"({"requestDeadlines": {"connectSeconds": 0}})",
          QStringLiteral("requestDeadlines.connectSeconds") },
        { "an unknown deadline", R"({"requestDeadlines": {"lunchSeconds": 3}})",
          QStringLiteral("requestDeadlines.lunchSeconds: unknown key") },
    };
    for (const Case& c : cases) {
        // An empty QByteArray selects a path that no row writes, which makes the "missing" case.
        // The other rows overwrite the same settings.json.
        const QString path = c.file.isEmpty() ? dir.filePath(QStringLiteral("absent.json")) : writeFile(c.file);
        const auto result = loadSettings({
            .arguments = { QStringLiteral("--config"), path },
            .environment = env({ { "QUORVEL_CMS_PROJECT_ID", QStringLiteral("env-project") } }),
        });
        ASSERT_TRUE(result.settings) << c.name;
        EXPECT_TRUE(result.settings->storageBase.isEmpty()) << c.name << ": nothing of the file is used";
        // The environment still applies when the file is dropped, so the program can start on what
        // remains.
        EXPECT_EQ(result.settings->cmsProjectId, QStringLiteral("env-project")) << c.name;
        // Stops before first() is called on an empty list, and holds the rule that one bad file
        // gives one problem.
        ASSERT_EQ(result.problems.size(), 1) << c.name;
        const SettingsProblem& problem = result.problems.first();
        EXPECT_EQ(problem.kind, SettingsProblem::Kind::settingsFile) << c.name;
        EXPECT_TRUE(problem.text.contains(path)) << c.name << ": " << problem.text.toStdString();
        EXPECT_TRUE(problem.text.contains(c.expectedInText)) << c.name << ": " << problem.text.toStdString();
        // For an unusable file toolError() returns the problem's text although settings are
        // present. A tool therefore has to ask toolError() and not just test for settings.
        EXPECT_EQ(result.toolError(), problem.text) << c.name;
    }
}

TEST_F(SettingsTest, AServiceAddressThatIsNoAddressIsAProblem)
{
    struct Case {
        QString address;
        bool problem;
    };
    // The refused rows fail for different reasons: no scheme, a scheme other than http or https,
    // no host, and a space in the host. A port and a trailing slash are accepted.
    const Case cases[] = {
        { QStringLiteral("https://abc.api.sanity.io"), false },
        { QStringLiteral("http://127.0.0.1:4000/"), false },
        { QString(), false }, // not set
        { QStringLiteral("abc.api.sanity.io"), true },
        { QStringLiteral("ftp://files.example/"), true },
        { QStringLiteral("https://"), true },
        { QStringLiteral("http://exa mple.com"), true },
    };
    for (const Case& c : cases) {
        // The empty address still arrives as an argument of its own, so the option is well formed
        // and counts as not set. That differs from an option with nothing after it, which is an
        // error.
        const auto result = loadSettings({ .arguments = { QStringLiteral("--cms-api-base"), c.address },
                                           .environment = env({}) });
        ASSERT_TRUE(result.settings);
        EXPECT_EQ(!result.problems.isEmpty(), c.problem) << c.address.toStdString();
        EXPECT_EQ(result.settings->hasContentService(), !c.problem && !c.address.isEmpty()) << c.address.toStdString();
        if (c.problem) {
            EXPECT_EQ(result.problems.first().kind, SettingsProblem::Kind::address);
            EXPECT_EQ(result.problems.first().key, SettingKeys::cmsApiBase);
            EXPECT_TRUE(result.problems.first().text.startsWith(QStringLiteral("The CMS API base \"") + c.address));
            EXPECT_TRUE(result.toolError().isEmpty()) << "a tool goes on and fails where it needs the service";
        }
    }
}

TEST_F(SettingsTest, ADocumentsFolderThatCannotBeWrittenIsSaid)
{
    QFile file(dir.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Here the chosen folder itself is fine, but a plain file occupies the name "quorvel" inside
    // it, so the subfolder cannot be made. A check of the chosen folder alone would miss this.
    QDir(dir.path()).mkpath(QStringLiteral("taken"));
    QFile root(dir.filePath(QStringLiteral("taken/quorvel")));
    ASSERT_TRUE(root.open(QIODevice::WriteOnly));
    root.close();
    struct Case {
        QString folder;
        bool usable;
    };
    // "fresh" does not exist yet and counts as usable because it can be created. /proc is refused
    // even to root, so that row also holds in a container where the tests run as root and folder
    // permissions would stop nothing.
    const Case cases[] = {
        { dir.filePath(QStringLiteral("fresh")), true },
        { dir.filePath(QStringLiteral("plain-file")), false }, // a file, not a folder
        { dir.filePath(QStringLiteral("taken")), false },      // its quorvel/ is a file
        { QStringLiteral("/proc"), false },
        { QString(), false },
    };
    for (const Case& c : cases) {
        // No value means the folder can be used; otherwise the value is the text to show.
        const std::optional<QString> problem = documentsFolderProblem(c.folder);
        EXPECT_EQ(!problem, c.usable) << c.folder.toStdString();
        if (problem && !c.folder.isEmpty()) {
            EXPECT_TRUE(problem->contains(c.folder)) << problem->toStdString();
        }
    }
    // The check creates the folder and its quorvel/ subfolder, and both stay.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("fresh/quorvel"))).isDir());
    // Hidden entries are listed as well, so a trial file with a name starting in a dot would be
    // noticed.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("fresh/quorvel"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList()) << "the check leaves nothing behind";
}

} // namespace
} // namespace quorvel

// The preferences and the first run, driven as a person does: the program started with no
// content service says so on the library screen and leads to the preferences; the addresses
// typed there take effect at once (the library comes from the local content service) and come
// back at the next start; a setting fixed from outside is shown with its source and cannot be
// changed; the token goes to the keychain and is never shown; a settings file, an address or a
// documents folder that cannot be used is said in the window.
#include "components/library/library_empty_state.h"
#include "components/library/library_view.h"
#include "components/preferences/content_service_page.h"
#include "components/preferences/preferences_dialog.h"
#include "components/preferences/setting_field.h"
#include "components/preferences/settings_notice.h"
#include "components/preferences/storage_page.h"
#include "components/update/app_update_col1.h"
#include "layout/preferences_entry.h"
#include "platform/keychain.h"
#include "platform/preference_store.h"
#include "providers/settings_provider.h"
#include "support/app_fixture.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>

namespace quorvel::test {
namespace {

// The keychain in memory: what was stored, and whether it fails as one without a secret service.
class MemoryKeychain final : public Keychain {
public:
    QCoro::Task<std::optional<QString>> readToken() override { co_return stored; }
    QCoro::Task<std::optional<QString>> writeToken(QString token) override
    {
        if (unavailable)
            co_return QStringLiteral("no secret service runs");
        stored = token;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> removeToken() override
    {
        stored.reset();
        co_return std::nullopt;
    }

    std::optional<QString> stored;
    bool unavailable = false;
};

class PreferencesTest : public AppFixture {
protected:
    // Started by each test, with the settings it needs.
    void SetUp() override { QDir(documents.path()).mkpath(QStringLiteral("config")); }

    // The program as main() starts it: its settings read from the command line and the
    // environment given (the user's and the system's folders in this test's folder), with
    // the preferences dialog's choices among them. The documents folder is this test's, chosen
    // in the preferences unless a test sets it.
    void start(QStringList arguments = {}, std::initializer_list<std::pair<const char*, QString>> variables = {})
    {
        app.reset();
        {
            PreferenceStore preferences(documents.filePath(QStringLiteral("preferences.ini")));
            const QString key = preferenceKeyOfSetting(SettingKeys::documentsDir);
            if (!preferences.contains(key))
                preferences.setText(key, documents.filePath(QStringLiteral("documents")));
        }
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), documents.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), documents.filePath(QStringLiteral("system")));
        for (const auto& [name, value] : variables)
            environment.insert(QLatin1String(name), value);
        SettingsInput input { .arguments = arguments, .environment = environment };
        const SettingsResult loaded = loadSettings(input);
        ASSERT_TRUE(loaded.settings);
        auto reachability = std::make_unique<ScriptedReachability>();
        monitor = reachability.get();
        monitor->report(true);
        auto memory = std::make_unique<MemoryKeychain>();
        keychain = memory.get();
        auto picker = std::make_unique<ScriptedFolderPicker>();
        folderPicker = picker.get();
        Application::Options options;
        options.preferencesFile = documents.filePath(QStringLiteral("preferences.ini"));
        options.reachability = std::move(reachability);
        options.scheduler = std::make_unique<VirtualScheduler>();
        options.browser = std::make_unique<RecordingBrowser>();
        options.folderPicker = std::move(picker);
        options.settingsInput = input;
        options.keychain = std::move(memory);
        app = std::make_unique<Application>(*loaded.settings, std::move(options));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        app->window().resize(1440, 900);
        app->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
        waitForLibrary();
    }

    PreferencesDialog* openWithKeys()
    {
        QTest::keyClick(&app->window(), Qt::Key_Comma, Qt::ControlModifier);
        QCoreApplication::processEvents();
        return app->window().findChild<PreferencesDialog*>();
    }

    template <typename Page>
    Page* page(PreferencesDialog* dialog) const
    {
        for (PreferencesPage* page : dialog->pages()) {
            if (auto* wanted = qobject_cast<Page*>(page))
                return wanted;
        }
        return nullptr;
    }

    // Types into a field and ends the editing with Enter, as a person does.
    static void type(SettingField* field, const QString& text)
    {
        QLineEdit* edit = field->edit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    void writeFile(const QString& relative, const QByteArray& bytes)
    {
        const QString path = documents.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    MemoryKeychain* keychain = nullptr;
};

TEST_F(PreferencesTest, WithNoServiceTheLibrarySaysSoAndTheAddressesTypedInPreferencesTakeEffectAtOnce)
{
    start();
    LibraryEmptyState* empty = libraryScreen().emptyState();
    ASSERT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->reason(), LibraryEmptyState::Reason::noService);
    EXPECT_EQ(empty->title(), QStringLiteral("No content service is set up"));
    EXPECT_FALSE(libraryScreen().settingsNotice()->isVisible()) << "nothing is wrong, only missing";
    auto* update = app->window().findChild<AppUpdateCol1*>();
    ASSERT_NE(update, nullptr);
    QStringList shown;
    for (QLabel* label : update->findChildren<QLabel*>()) {
        if (label->isVisible())
            shown << label->text();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("No content service"))) << shown.join(u'|').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("App is offline")));

    // The empty library's button leads to the preferences, at the content service's page.
    QTest::mouseClick(empty->actionButton(), Qt::LeftButton);
    auto* dialog = app->window().findChild<PreferencesDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* service = page<ContentServicePage>(dialog);
    ASSERT_EQ(dialog->currentPage(), service);
    EXPECT_TRUE(service->notice().startsWith(QStringLiteral("No content service is set up.")));

    const Settings wanted = serviceSettings(QString());
    type(service->field(SettingKeys::storageBase), wanted.storageBase);
    type(service->field(SettingKeys::imageCdnBase), wanted.imageCdnBase);
    type(service->field(SettingKeys::cmsProjectId), wanted.cmsProjectId);
    // Each change reads the library again (the kept scores, on a worker, while no service is set up).
    waitForLibrary();
    EXPECT_TRUE(empty->isVisible()) << "no service until its API address is given";
    type(service->field(SettingKeys::cmsApiBase), wanted.cmsApiBase);
    waitForLibrary();
    EXPECT_FALSE(empty->isVisible());
    EXPECT_FALSE(context().library.library().isEmpty()) << "the library came from the service just set up";
    EXPECT_EQ(context().settings.cmsApiBase, wanted.cmsApiBase);
    EXPECT_EQ(context().settings.storageBase, wanted.storageBase);
    EXPECT_EQ(context().storage.addresses().storageBase(), wanted.storageBase);
    EXPECT_TRUE(service->notice().isEmpty());

    // Kept for the next start, where the library comes from the service at once.
    const std::size_t scores = std::size_t(context().library.library().size());
    start();
    EXPECT_EQ(std::size_t(context().library.library().size()), scores);
    EXPECT_EQ(context().settings.cmsApiBase, wanted.cmsApiBase);
    EXPECT_EQ(context().settingsProvider.source(SettingKeys::cmsApiBase).origin, SettingOrigin::preferences);
}

TEST_F(PreferencesTest, ControlCommaAndTheNavigationEntryOpenOneDialog)
{
    start();
    PreferencesDialog* byKeys = openWithKeys();
    ASSERT_NE(byKeys, nullptr);
    EXPECT_TRUE(byKeys->isVisible());
    EXPECT_EQ(byKeys->windowTitle(), QStringLiteral("Preferences"));
    QStringList titles;
    for (PreferencesPage* page : byKeys->pages())
        titles << page->title();
    EXPECT_EQ(titles, QStringList({ QStringLiteral("Content service"), QStringLiteral("Storage"), QStringLiteral("Audio"),
                                    QStringLiteral("Pedals") }));
    QTest::mouseClick(byKeys->topics().at(1), Qt::LeftButton);
    EXPECT_EQ(byKeys->currentPage()->title(), QStringLiteral("Storage"));

    auto* entry = app->window().findChild<PreferencesEntry*>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("Preferences"));
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_EQ(app->window().findChildren<PreferencesDialog*>().size(), 1) << "the open one comes forward";

    // Every control of every page has a name a screen reader can say.
    for (PreferencesPage* page : byKeys->pages()) {
        for (QWidget* control : page->findChildren<QWidget*>()) {
            // A line's own clear button is named by Qt's accessibility of the line, and a spin
            // box's line by that of the box.
            if (qobject_cast<QLineEdit*>(control->parentWidget()) || qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
                continue;
            if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control)
                || qobject_cast<QAbstractSpinBox*>(control)) {
                EXPECT_FALSE(control->accessibleName().isEmpty())
                    << page->title().toStdString() << ": " << control->metaObject()->className() << " "
                    << control->objectName().toStdString();
            }
        }
    }
}

// What the settings file, the environment and the options set wins over the dialog, which shows
// where each comes from and does not let it be changed.
TEST_F(PreferencesTest, SettingsFixedFromOutsideAreShownWithTheirSourceAndKept)
{
    writeFile(QStringLiteral("system/Quorvel/settings.json"), R"({"storageBase": "https://system.example/storage/"})");
    {
        PreferenceStore chosen(documents.filePath(QStringLiteral("preferences.ini")));
        chosen.setText(preferenceKeyOfSetting(SettingKeys::imageCdnBase), QStringLiteral("https://chosen.example/cdn/"));
    }
    start({ QStringLiteral("--cms-project-id"), QStringLiteral("from-option") },
          { { "QUORVEL_CMS_API_BASE", QStringLiteral("https://env.example") } });
    PreferencesDialog* dialog = openWithKeys();
    ASSERT_NE(dialog, nullptr);
    auto* service = page<ContentServicePage>(dialog);

    struct Case {
        QString key;
        QString value;
        bool fixed;
        QString source;
    };
    const Case cases[] = {
        { SettingKeys::cmsApiBase, QStringLiteral("https://env.example"), true,
          QStringLiteral("Set by the environment variable QUORVEL_CMS_API_BASE; it cannot be changed here.") },
        { SettingKeys::cmsProjectId, QStringLiteral("from-option"), true,
          QStringLiteral("Set by the option --cms-project-id this program was started with; it cannot be changed here.") },
        { SettingKeys::imageCdnBase, QStringLiteral("https://chosen.example/cdn/"), false, QString() },
        { SettingKeys::storageBase, QStringLiteral("https://system.example/storage/"), false,
          QStringLiteral("Default for this computer, from ") + documents.filePath(QStringLiteral("system/Quorvel/settings.json")) + u'.' },
    };
    for (const Case& c : cases) {
        SettingField* field = service->field(c.key);
        EXPECT_EQ(field->edit()->text(), c.value) << c.key.toStdString();
        EXPECT_EQ(field->edit()->isReadOnly(), c.fixed) << c.key.toStdString();
        EXPECT_EQ(field->sourceText(), c.source) << c.key.toStdString();
    }

    // Typing into a fixed field changes nothing; a choice over the system's default is kept.
    type(service->field(SettingKeys::cmsApiBase), QStringLiteral("https://typed.example"));
    EXPECT_EQ(context().settings.cmsApiBase, QStringLiteral("https://env.example"));
    type(service->field(SettingKeys::storageBase), QStringLiteral("https://mine.example/storage/"));
    EXPECT_EQ(context().settings.storageBase, QStringLiteral("https://mine.example/storage/"));
    EXPECT_EQ(service->field(SettingKeys::storageBase)->sourceText(), QString());

    // A file of the user's own wins over the dialog; the system's is then not read at all.
    writeFile(QStringLiteral("config/Quorvel/settings.json"), R"({"imageCdnBase": "https://user.example/cdn/"})");
    start();
    EXPECT_EQ(context().settings.imageCdnBase, QStringLiteral("https://user.example/cdn/"));
    EXPECT_EQ(context().settings.storageBase, QStringLiteral("https://mine.example/storage/"));
    EXPECT_TRUE(context().settingsProvider.source(SettingKeys::imageCdnBase).isFixed());
}

TEST_F(PreferencesTest, AnAddressThatIsNoAddressIsRefusedAndSaid)
{
    start();
    auto* service = page<ContentServicePage>(openWithKeys());
    SettingField* api = service->field(SettingKeys::cmsApiBase);
    type(api, QStringLiteral("abc.api.sanity.io"));
    EXPECT_TRUE(api->problemText().startsWith(QStringLiteral("The CMS API base \"abc.api.sanity.io\" is not a web address")))
        << api->problemText().toStdString();
    EXPECT_TRUE(context().settings.cmsApiBase.isEmpty()) << "nothing was chosen";
    EXPECT_EQ(api->edit()->text(), QStringLiteral("abc.api.sanity.io")) << "what was typed stays to be corrected";
    type(api, QStringLiteral("https://abc.api.sanity.io"));
    EXPECT_EQ(api->problemText(), QString());
    EXPECT_EQ(context().settings.cmsApiBase, QStringLiteral("https://abc.api.sanity.io"));
}

// A settings file that cannot be used, an address that is none and a documents folder that
// cannot be written are said in the window: above the library, or in place of an empty one,
// and in the preferences.
TEST_F(PreferencesTest, SettingsThatCannotBeUsedAreSaidInTheWindow)
{
    writeFile(QStringLiteral("config/Quorvel/settings.json"), R"({"cmsApiBase": 42})");
    writeFile(QStringLiteral("plain-file"), "not a folder");
    start({ QStringLiteral("--storage-base"), QStringLiteral("storage.example") },
          { { "QUORVEL_DOCUMENTS_DIR", documents.filePath(QStringLiteral("plain-file")) } });
    const QString settingsFile = documents.filePath(QStringLiteral("config/Quorvel/settings.json"));
    LibraryEmptyState* empty = libraryScreen().emptyState();
    ASSERT_TRUE(empty->isVisible());
    const QString said = empty->findChild<SettingsProblemsLabel*>()->text();
    for (const QString& part : { settingsFile, QStringLiteral("cmsApiBase must be text"),
                                 QStringLiteral("The storage base \"storage.example\" is not a web address"),
                                 QStringLiteral("The documents folder ") + documents.filePath(QStringLiteral("plain-file")) }) {
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << " in: " << said.toStdString();
    }

    auto* dialog = openWithKeys();
    auto* service = page<ContentServicePage>(dialog);
    EXPECT_TRUE(service->notice().contains(settingsFile)) << service->notice().toStdString();
    EXPECT_TRUE(service->field(SettingKeys::storageBase)->problemText().contains(QStringLiteral("storage.example")));
    auto* storage = page<StoragePage>(dialog);
    EXPECT_TRUE(storage->field()->problemText().contains(QStringLiteral("is a file, not a folder")));

    // With a score listed the same words stand above the library.
    const Settings wanted = serviceSettings(QString());
    start({}, { { "QUORVEL_CMS_API_BASE", wanted.cmsApiBase }, { "QUORVEL_STORAGE_BASE", wanted.storageBase },
                { "QUORVEL_IMAGE_CDN_BASE", wanted.imageCdnBase } });
    ASSERT_FALSE(context().library.library().isEmpty());
    SettingsNotice* notice = libraryScreen().settingsNotice();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(settingsFile));
    QTest::mouseClick(notice->preferencesButton(), Qt::LeftButton);
    EXPECT_NE(app->window().findChild<PreferencesDialog*>(), nullptr);
}

TEST_F(PreferencesTest, TheDocumentsFolderIsChosenAndAFolderThatCannotBeWrittenIsRefused)
{
    start();
    auto* dialog = openWithKeys();
    QTest::mouseClick(dialog->topics().at(1), Qt::LeftButton);
    auto* storage = page<StoragePage>(dialog);
    EXPECT_EQ(storage->field()->edit()->text(), documents.filePath(QStringLiteral("documents")));
    EXPECT_EQ(storage->dataFolderText(), QStringLiteral("Data folder: ") + documents.filePath(QStringLiteral("documents/quorvel")));

    const QString chosen = documents.filePath(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    folderPicker->answer = chosen;
    QTest::mouseClick(storage->chooseButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(context().settings.documentsDir, chosen);
    EXPECT_EQ(context().storage.rootPath(), chosen + QStringLiteral("/quorvel")) << "the storage follows at once";
    EXPECT_EQ(storage->field()->edit()->text(), chosen);

    writeFile(QStringLiteral("plain-file"), "not a folder");
    type(storage->field(), documents.filePath(QStringLiteral("plain-file")));
    EXPECT_TRUE(storage->field()->problemText().contains(QStringLiteral("is a file, not a folder")))
        << storage->field()->problemText().toStdString();
    EXPECT_EQ(context().settings.documentsDir, chosen) << "the program goes on with the folder it can use";

    // Fixed by the environment the folder cannot be chosen.
    start({}, { { "QUORVEL_DOCUMENTS_DIR", documents.filePath(QStringLiteral("documents")) } });
    storage = page<StoragePage>(openWithKeys());
    EXPECT_TRUE(storage->field()->edit()->isReadOnly());
    EXPECT_FALSE(storage->chooseButton()->isEnabled());
    EXPECT_EQ(context().settings.documentsDir, documents.filePath(QStringLiteral("documents")));
}

TEST_F(PreferencesTest, TheTokenGoesToTheKeychainAndIsNeverShown)
{
    start();
    auto* service = page<ContentServicePage>(openWithKeys());
    EXPECT_EQ(service->tokenStatus(), QStringLiteral("No token is stored."));
    EXPECT_FALSE(service->removeTokenButton()->isEnabled());
    EXPECT_EQ(service->tokenEdit()->echoMode(), QLineEdit::Password);
    const QString secret = QStringLiteral("sk-secret-0123456789");

    keychain->unavailable = true;
    QTest::keyClicks(service->tokenEdit(), secret);
    QTest::mouseClick(service->storeTokenButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(service->tokenOutcome(),
              QStringLiteral("The token could not be stored in the keychain: no secret service runs."));
    EXPECT_FALSE(context().settings.cmsToken);

    keychain->unavailable = false;
    QTest::keyClicks(service->tokenEdit(), secret);
    QTest::keyClick(service->tokenEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(keychain->stored, secret);
    EXPECT_EQ(context().settings.cmsToken, secret) << "in effect at once";
    EXPECT_EQ(service->tokenStatus(), QStringLiteral("A token is stored in the keychain."));
    EXPECT_EQ(service->tokenEdit()->text(), QString()) << "the field lets go of it";
    // Nowhere in the window, and never in the preferences file.
    for (QLabel* label : app->window().findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(secret)) << label->objectName().toStdString();
    for (QLineEdit* edit : app->window().findChildren<QLineEdit*>())
        EXPECT_FALSE(edit->text().contains(secret)) << edit->objectName().toStdString();
    context().preferences.sync();
    QFile stored(documents.filePath(QStringLiteral("preferences.ini")));
    if (stored.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(stored.readAll().contains(secret.toUtf8()));
    }

    QTest::mouseClick(service->removeTokenButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(keychain->stored);
    EXPECT_FALSE(context().settings.cmsToken);
    EXPECT_EQ(service->tokenStatus(), QStringLiteral("No token is stored."));
}

TEST(LibraryEmptyStateWords, SayWhyTheLibraryIsEmpty)
{
    struct Case {
        QString cmsApiBase;
        AppState connection;
        LibraryEmptyState::Reason reason;
        QString action;
    };
    const Case cases[] = {
        { QString(), AppState::offline, LibraryEmptyState::Reason::noService, QStringLiteral("Open Preferences") },
        { QString(), AppState::online, LibraryEmptyState::Reason::noService, QStringLiteral("Open Preferences") },
        { QStringLiteral("api.example"), AppState::offline, LibraryEmptyState::Reason::invalidAddress,
          QStringLiteral("Open Preferences") },
        { QStringLiteral("https://api.example"), AppState::offline, LibraryEmptyState::Reason::unreachable,
          QStringLiteral("Try Again") },
        { QStringLiteral("https://api.example"), AppState::online, LibraryEmptyState::Reason::nothingPublished,
          QStringLiteral("Refresh") },
        { QStringLiteral("https://api.example"), AppState::idle, LibraryEmptyState::Reason::nothingPublished,
          QStringLiteral("Refresh") },
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.cmsApiBase = c.cmsApiBase;
        const LibraryEmptyState::Words words = LibraryEmptyState::wordsFor(settings, c.connection);
        EXPECT_EQ(words.reason, c.reason) << c.cmsApiBase.toStdString();
        EXPECT_EQ(words.action, c.action) << c.cmsApiBase.toStdString();
        EXPECT_FALSE(words.title.isEmpty());
        EXPECT_FALSE(words.title.contains(QStringLiteral("offline"), Qt::CaseInsensitive) && c.reason != LibraryEmptyState::Reason::unreachable);
    }
}

} // namespace
} // namespace quorvel::test

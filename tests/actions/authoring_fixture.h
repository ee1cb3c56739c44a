#pragma once
// What the authoring tests share: an authoring state over a library holder whose storage lives
// in a temporary documents folder, the notices it gave, and movement folders made on disk.
#include "support/files.h"
#include "support/wait.h"

#include "actions/authoring_state.h"
#include "controllers/persistent_data_controller.h"
#include "platform/http_client.h"
#include "platform/http_reachability.h"
#include "platform/preference_store.h"
#include "platform/virtual_scheduler.h"
#include "providers/library_provider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel::test {

struct Notice {
    QString text;
    AuthoringState::Notice kind;
    bool operator==(const Notice&) const = default;
};

class AuthoringTest : public ::testing::Test {
protected:
    // `settings` as the test wants them; the documents folder is the test's own.
    void start(Settings use = {})
    {
        ASSERT_TRUE(documents.isValid());
        use.documentsDir = documents.path();
        settings = use;
        storage = std::make_unique<PersistentDataController>(http, settings, reachability);
        library = std::make_unique<LibraryProvider>(*storage, preferences, LibraryProvider::Start::Idle);
        state = std::make_unique<AuthoringState>(settings, *library);
        QObject::connect(state.get(), &AuthoringState::notice, [this](const QString& text, AuthoringState::Notice kind) {
            notices.append({ text, kind });
        });
    }

    // A movement folder inside the test's folders, with these files (relative paths).
    QString movementFolder(const QString& name, const QStringList& files)
    {
        const QString folder = folders.filePath(name);
        for (const QString& file : files)
            makeFile(folder + u'/' + file);
        return folder;
    }

    QStringList sectionNames() const
    {
        QStringList names;
        for (const SectionInfo& info : state->sectionInfos())
            names << info.name;
        return names;
    }

    QTemporaryDir documents;
    QTemporaryDir folders;
    Settings settings;
    VirtualScheduler scheduler;
    PreferenceStore preferences { documents.filePath(QStringLiteral("preferences.ini")) };
    HttpClient http;
    HttpReachability reachability { QString(), scheduler };
    std::unique_ptr<PersistentDataController> storage;
    std::unique_ptr<LibraryProvider> library;
    std::unique_ptr<AuthoringState> state;
    QList<Notice> notices;
};

} // namespace quorvel::test

#pragma once
// What the storage tests share: settings that point at the local content service, a fresh
// documents directory per test, and a storage controller whose reachability check asks the
// real service (online) or an unconfigured address (offline).
#include "support/content_service.h"
#include "controllers/persistent_data_controller.h"
#include "platform/http_reachability.h"
#include "platform/qt_scheduler.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorvel::test {

// The private score the fixture data holds for these tests, and its storage folder.
inline const QString storageScoreId = QStringLiteral("score-storage-tests");
inline const QString storageScoreRev = QStringLiteral("storageTestsRev2");

// Runs a coroutine that gives a Result to completion (a Result has no empty state of its own,
// so it travels through an optional).
template <typename T>
Result<T> wait(QCoro::Task<Result<T>>&& task)
{
    auto carry = [](QCoro::Task<Result<T>> inner) -> QCoro::Task<std::optional<Result<T>>> {
        co_return co_await std::move(inner);
    };
    return *QCoro::waitFor(carry(std::move(task)));
}

inline Settings serviceSettings(const QString& documentsDir)
{
    Settings settings;
    settings.storageBase = service::storageBase();
    settings.imageCdnBase = service::imageCdnBase();
    settings.cmsApiBase = service::baseUrl();
    settings.cmsProjectId = service::projectId();
    settings.documentsDir = documentsDir;
    return settings;
}

// A storage path of the test data, as the service's test controls name it.
inline QString storagePath(const QString& relative)
{
    return QStringLiteral("/storage/v1/object/public/storage-tests/") + relative;
}

// The file of the test data behind a storage path, as the service reads it.
inline QString storageFixtureFile(const QString& relative)
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/fixtures/service-data/storage/storage-tests/") + relative;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        settings = serviceSettings(documents.path());
        root = documents.path() + QStringLiteral("/quorvel");
    }

    // A controller whose reachability check says online (the real service) or offline.
    std::unique_ptr<PersistentDataController> makeStorage(bool online = true, Settings use = {})
    {
        if (use.documentsDir.isEmpty())
            use = settings;
        reachabilities.push_back(std::make_unique<HttpReachability>(online ? service::baseUrl() : QString(), scheduler));
        return std::make_unique<PersistentDataController>(http, use, *reachabilities.back());
    }

    QTemporaryDir documents;
    Settings settings;
    QString root;
    HttpClient http;
    QtScheduler scheduler;
    std::vector<std::unique_ptr<HttpReachability>> reachabilities;
};

} // namespace quorvel::test

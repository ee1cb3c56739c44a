#pragma once
// The storage and the score holder of an action test, on the test's documents folder and a
// content service that does not answer (nothing listens on its port), so that a score comes
// from a document the test cached or not at all.
#include "controllers/persistent_data_controller.h"
#include "platform/http_client.h"
#include "platform/http_reachability.h"
#include "platform/settings.h"
#include "platform/virtual_scheduler.h"
#include "providers/score_provider.h"

#include <memory>

namespace quorvel::test {

struct OfflineStore {
    explicit OfflineStore(VirtualScheduler& scheduler)
        : reachability { QString(), scheduler }
    {
    }

    // Makes the storage on `documentsDir` and the score holder over it.
    void open(const QString& documentsDir)
    {
        Settings settings;
        settings.documentsDir = documentsDir;
        settings.cmsApiBase = QStringLiteral("http://127.0.0.1:9");
        storage = std::make_unique<PersistentDataController>(http, settings, reachability);
        scores = std::make_unique<ScoreProvider>(*storage);
    }

    HttpClient http;
    HttpReachability reachability;
    std::unique_ptr<PersistentDataController> storage;
    std::unique_ptr<ScoreProvider> scores;
};

} // namespace quorvel::test

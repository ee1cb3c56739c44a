/*
 * Assembles the storage parts around one data root and one set of service addresses, and passes on
 * the change and message signals of the media cache and the score documents as its own. New
 * settings are handed to the parts already built, so they and their connections stay in place.
 */
#include "controllers/persistent_data_controller.h"

#include "controllers/storage_log.h"

namespace quorvel {

PersistentDataController::PersistentDataController(HttpClient& http, const Settings& settings,
                                                   Reachability& reachability, QObject* parent)
    : QObject(parent)
    , _reachability(reachability)
    , _sanity(http, settings)
    , _addresses(settings)
    , _directories(settings.documentsDir + QStringLiteral("/quorvel"))
    , _media(http, _directories, _addresses)
    , _documents(_directories, _sanity, _addresses, _media)
    , _sectionPrefs(_directories)
{
    connect(&_media, &MediaCache::messageChanged, this, &PersistentDataController::messageChanged);
    connect(&_media, &MediaCache::changed, this, &PersistentDataController::changed);
    connect(&_documents, &ScoreDocuments::messageChanged, this, &PersistentDataController::messageChanged);
    connect(&_documents, &ScoreDocuments::changed, this, &PersistentDataController::changed);
}

void PersistentDataController::setSettings(const Settings& settings)
{
    _sanity.setSettings(settings);
    // Assigned in place, as the media cache holds references to this object and to the directory
    // tree; replacing either object would leave those references dangling.
    _addresses = RemoteAddresses(settings);
    _directories.setRoot(settings.documentsDir + QStringLiteral("/quorvel"));
}

QCoro::Task<bool> PersistentDataController::isOnline()
{
    const bool online = co_await _reachability.isReachable();
    qCInfo(lcStorage).noquote() << "isOnline:" << (online ? "true" : "false");
    co_return online;
}

} // namespace quorvel

#pragma once
// The long-lived holder of the score library: the list as last fetched (from the content
// service when online, from the cached documents otherwise), the same list grouped by
// composer, the five most recently updated and the five most recently opened scores, the score
// chosen for the score screen and a loading flag. Emits changed() after every change.
#include "controllers/persistent_data_controller.h"
#include "models/library.h"
#include "platform/preference_store.h"
#include "providers/library_index.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace quorvel {

class LibraryProvider : public QObject {
    Q_OBJECT
public:
    enum class Start { FetchAtOnce, Idle };

    static constexpr qsizetype recentLimit = 5;

    // With Start::FetchAtOnce (the program's way) the library is fetched at once, so the
    // library screen first shows its loading state.
    LibraryProvider(PersistentDataController& storage, PreferenceStore& preferences,
                    Start start = Start::FetchAtOnce, QObject* parent = nullptr);
    ~LibraryProvider() override;

    const QList<LibraryItem>& library() const { return _library; }
    const LibraryIndex& indexedLibrary() const { return _indexedLibrary; }
    const QString& scoreId() const { return _scoreId; }
    bool isLoading() const { return _isLoading; }
    // Why the last fetch from the service gave no library, in words for the screen ("The
    // library could not be loaded: the server stopped answering"); absent once a fetch worked
    // and while one runs.
    const std::optional<QString>& loadError() const { return _loadError; }
    const QList<LibraryItem>& recentlyAccessedItems() const { return _recentlyAccessedItems; }
    const QList<LibraryItem>& recentlyUpdatedItems() const { return _recentlyUpdatedItems; }

    // Fetches the library and rebuilds the index and the recent lists; gives `library`. When a
    // newer fetch starts meanwhile, only the newer one writes its result. A fetch from the
    // service that fails keeps the lists as they were and sets loadError.
    QCoro::Task<QList<LibraryItem>> getLibrary();
    // Ends a fetch in flight: the lists stay as they were and loadError says it was cancelled.
    void cancelLoading();
    // Lists the scores cached on this computer, whether or not the service answers (what a
    // musician chooses when the service does not answer).
    QCoro::Task<QList<LibraryItem>> showLocalLibrary();
    // Refills the recently updated list (newest update first, at most five); no notification.
    const QList<LibraryItem>& getRecentlyUpdatedItems(const QList<LibraryItem>& items);
    // Refills the recently opened list from the stored identifiers; identifiers that match no
    // item are skipped.
    void loadRecentlyAccessedItems(const QList<LibraryItem>& items);
    // Moves the item to the front of the recently opened list (at most five) and stores it.
    void addToRecentlyAccessed(const LibraryItem& item);
    void saveRecentlyAccessedItems();

    void setScoreId(const QString& id);
    void setLibrary(const QList<LibraryItem>& items);
    void setIndexedLibrary(const LibraryIndex& index);
    void setIsLoading(bool loading);

signals:
    void changed();

private:
    // Starts a fetch: the one before ends, the error goes, loading shows; gives its generation.
    quint64 _beginLoading();
    QCoro::Task<void> _readLocalLibrary(quint64 generation);

    PersistentDataController& _storage;
    PreferenceStore& _preferences;
    QList<LibraryItem> _library;
    LibraryIndex _indexedLibrary;
    QString _scoreId;
    bool _isLoading = false;
    QList<LibraryItem> _recentlyAccessedItems;
    QList<LibraryItem> _recentlyUpdatedItems;
    std::optional<QString> _loadError;
    quint64 _generation = 0;
    // Ends the fetch from the service in flight.
    std::shared_ptr<HttpCancel> _cancel;
    // Shared with fetches in flight so that they can tell, after resuming, whether this
    // holder still exists.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace quorvel

#include "providers/library_provider.h"

#include "platform/detached_task.h"

#include <QLoggingCategory>

#include <algorithm>

namespace quorvel {

Q_LOGGING_CATEGORY(lcLibrary, "quorvel.library")

LibraryProvider::LibraryProvider(PersistentDataController& storage, PreferenceStore& preferences, Start start,
                                 QObject* parent)
    : QObject(parent)
    , _storage(storage)
    , _preferences(preferences)
{
    if (start == Start::FetchAtOnce)
        startDetached(getLibrary(), QStringLiteral("fetching the library"));
}

LibraryProvider::~LibraryProvider()
{
    *_alive = false;
    // A fetch still under way ends now; its coroutine resumes, finds the holder gone and ends.
    if (const std::shared_ptr<HttpCancel> cancel = std::exchange(_cancel, nullptr))
        cancel->cancel();
}

quint64 LibraryProvider::_beginLoading()
{
    const quint64 generation = ++_generation;
    if (const std::shared_ptr<HttpCancel> earlier = std::exchange(_cancel, nullptr))
        earlier->cancel();
    _loadError.reset();
    setIsLoading(true);
    return generation;
}

QCoro::Task<QList<LibraryItem>> LibraryProvider::getLibrary()
{
    const auto alive = _alive;
    const quint64 generation = _beginLoading();
    // With no content service set up there is nothing to ask: the library is what is kept here,
    // and the screen says that no service is set up rather than that a request failed.
    const bool online = _storage.sanity().hasContentService() && co_await _storage.isOnline();
    if (!*alive)
        co_return QList<LibraryItem>();
    if (generation != _generation)
        co_return QList<LibraryItem>(_library); // a copy: the holder keeps its list

    if (online) {
        qCInfo(lcLibrary) << "fetching library";
        const auto cancel = std::make_shared<HttpCancel>();
        _cancel = cancel;
        Result<QList<LibraryItem>> items = co_await _storage.sanity().loadLibrary(cancel);
        if (!*alive)
            co_return QList<LibraryItem>();
        if (generation != _generation)
            co_return QList<LibraryItem>(_library); // a copy: the holder keeps its list
        _cancel.reset();
        if (items) {
            setLibrary(*items);
            setIndexedLibrary(libraryIndex(_library));
            getRecentlyUpdatedItems(_library);
            loadRecentlyAccessedItems(_library);
        } else {
            qCWarning(lcLibrary).noquote() << "library not loaded:" << items.error();
            _loadError = QStringLiteral("The library could not be loaded: ") + items.error();
        }
    } else {
        co_await _readLocalLibrary(generation);
        if (!*alive)
            co_return QList<LibraryItem>();
        if (generation != _generation)
            co_return QList<LibraryItem>(_library); // a copy: the holder keeps its list
    }
    setIsLoading(false);
    co_return QList<LibraryItem>(_library); // a copy: the holder keeps its list
}

void LibraryProvider::cancelLoading()
{
    if (!_isLoading)
        return;
    qCInfo(lcLibrary) << "library fetch cancelled";
    // The fetch finds itself stale when it resumes and writes nothing.
    ++_generation;
    if (const std::shared_ptr<HttpCancel> cancel = std::exchange(_cancel, nullptr))
        cancel->cancel();
    _loadError = QStringLiteral("Loading the library was cancelled.");
    setIsLoading(false);
}

QCoro::Task<QList<LibraryItem>> LibraryProvider::showLocalLibrary()
{
    const auto alive = _alive;
    const quint64 generation = _beginLoading();
    co_await _readLocalLibrary(generation);
    if (!*alive)
        co_return QList<LibraryItem>();
    if (generation == _generation)
        setIsLoading(false);
    co_return QList<LibraryItem>(_library); // a copy: the holder keeps its list
}

QCoro::Task<void> LibraryProvider::_readLocalLibrary(quint64 generation)
{
    const auto alive = _alive;
    qCInfo(lcLibrary) << "fetching local library";
    const Result<QList<LibraryItem>> local = co_await _storage.getLocalLibrary();
    if (!*alive || generation != _generation)
        co_return;
    if (local) {
        setLibrary(*local);
        setIndexedLibrary(libraryIndex(_library));
        // The recently updated list is only rebuilt from an online fetch.
        loadRecentlyAccessedItems(_library);
    } else {
        qCWarning(lcLibrary).noquote() << "local library unreadable:" << local.error();
    }
}

const QList<LibraryItem>& LibraryProvider::getRecentlyUpdatedItems(const QList<LibraryItem>& items)
{
    QList<LibraryItem> sorted = items;
    // The stable sort keeps library order among scores with equal update times.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LibraryItem& a, const LibraryItem& b) { return a.updatedAt > b.updatedAt; });
    _recentlyUpdatedItems = sorted.mid(0, recentLimit);
    return _recentlyUpdatedItems;
}

void LibraryProvider::loadRecentlyAccessedItems(const QList<LibraryItem>& items)
{
    const std::optional<QStringList> stored = _preferences.getTextList(PreferenceKeys::recentlyAccessedItems);
    // With nothing stored the current list stays and no signal is sent, whereas stored identifiers
    // that all fail to match empty the list.
    if (!stored || stored->isEmpty())
        return;
    QList<LibraryItem> restored;
    for (const QString& id : *stored) {
        const auto found = std::find_if(items.cbegin(), items.cend(), [&](const LibraryItem& item) { return item.id == id; });
        // A score withdrawn since, or not cached while offline, is passed over.
        if (found != items.cend())
            restored.append(*found);
    }
    _recentlyAccessedItems = restored;
    emit changed();
}

void LibraryProvider::addToRecentlyAccessed(const LibraryItem& item)
{
    // Removing the old entry first keeps one entry per identifier: with a, b, c, d, e, opening c
    // gives c, a, b, d, e, and opening f then drops e.
    _recentlyAccessedItems.removeIf([&](const LibraryItem& entry) { return entry.id == item.id; });
    _recentlyAccessedItems.prepend(item);
    if (_recentlyAccessedItems.size() > recentLimit)
        _recentlyAccessedItems.resize(recentLimit);
    saveRecentlyAccessedItems();
    emit changed();
}

void LibraryProvider::saveRecentlyAccessedItems()
{
    QStringList ids;
    for (const LibraryItem& item : std::as_const(_recentlyAccessedItems))
        ids.append(item.id);
    qCInfo(lcLibrary).noquote() << "saving recently accessed items:" << ids.join(QStringLiteral(", "));
    _preferences.setTextList(PreferenceKeys::recentlyAccessedItems, ids);
}

void LibraryProvider::setScoreId(const QString& id)
{
    _scoreId = id;
    emit changed();
}

void LibraryProvider::setLibrary(const QList<LibraryItem>& items)
{
    _library = items;
    emit changed();
}

void LibraryProvider::setIndexedLibrary(const LibraryIndex& index)
{
    _indexedLibrary = index;
    emit changed();
}

void LibraryProvider::setIsLoading(bool loading)
{
    _isLoading = loading;
    emit changed();
}

} // namespace quorvel

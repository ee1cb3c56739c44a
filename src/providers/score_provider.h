#pragma once
// The long-lived holder of the opened score: the score after set-up, the current movement, its
// sections, the current section with its page image, the tempo shown as selected, and the
// progress of a whole-score audio download. Emits changed() after every change.
#include "controllers/persistent_data_controller.h"
#include "providers/offline_download.h"
#include "models/score.h"
#include "models/section.h"
#include "services/remote_addresses.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class ScoreProvider : public QObject {
    Q_OBJECT
public:
    // The set-up of a delivered score; the program's is setupScore().
    using SetupFunction = std::function<Result<Score>(const InitScore&, const RemoteAddresses&)>;

    explicit ScoreProvider(PersistentDataController& storage, QObject* parent = nullptr);
    ScoreProvider(PersistentDataController& storage, SetupFunction setup, QObject* parent = nullptr);
    ~ScoreProvider() override;

    const std::optional<QString>& currentScoreId() const { return _currentScoreId; }
    const QString& currentScoreRevision() const { return _currentScoreRevision; }
    int movementIndex() const { return _movementIndex; }
    int currentTempo() const { return _currentTempo; }
    const std::optional<Score>& currentScore() const { return _currentScore; }
    // The current movement inside currentScore; null until a movement has been made current.
    const Movement* currentMovement() const;
    // The current movement's own section list (not a copy); empty until a movement is current.
    const QList<Section>& currentSections() const;
    const std::optional<Section>& currentSection() const { return _currentSection; }
    const QString& currentSectionKey() const { return _currentSectionKey; }
    // Path of the cached page image of the current section; absent while it loads.
    const std::optional<QString>& sectionImageFile() const { return _sectionImageFile; }
    double progressDownload() const { return _progressDownload; }
    bool isLoading() const { return _isLoading; }
    // Why the last opening or update gave no new score; empty after one that succeeded. Every
    // failure, an exception thrown inside the work included, ends isLoading with it.
    const QString& loadError() const { return _loadError; }
    bool scoreIsUptoDate() const { return _scoreIsUptoDate; }
    // Every section of every movement, in score order.
    QList<Section> allSections() const;
    // The first section of the current score with this key, in score order; null when none (or
    // no score is open). Nothing is copied.
    const Section* sectionByKey(const QString& key) const;

    // Called before openScore() by every road that opens a score; no notification.
    void setCurrentScoreIdAndRevision(const QString& id, const QString& rev);
    // Back to the identifier and revision recorded before an opening that gave nothing (none
    // when no score was recorded); no notification.
    void restoreCurrentScoreIdAndRevision(const std::optional<QString>& id, const QString& rev);
    // Whether the score's document is on this computer.
    bool hasLocalCopy(const QString& id) const { return _storage.hasScoreDocument(id); }
    // The copy of that score kept here could not be read and was set aside.
    bool hasSetAsideCopy(const QString& id) const { return _storage.hasSetAsideDocument(id); }
    // A score asked for could not be opened and nothing changed: tells the screens why.
    void refuseOpening(const QString& text) { emit openRefused(text); }
    // Opens the score (or, when it is already open, only re-checks its revision) and gives
    // currentScore; nothing when no document could be had.
    QCoro::Task<std::optional<Score>> openScore(QString id);
    // Makes movement `index` current and its first section the current section.
    QCoro::Task<void> setMovementIndex(int index);
    // Makes the section with this key among currentSections current; a key that is not there
    // is ignored with a log line.
    QCoro::Task<std::optional<Section>> setCurrentSection(QString sectionKey);
    // Makes the movement with this key current, its sections with it, and notifies; the current
    // section stays as it is.
    void setSections(const QString& movementKey);
    // Used when coming back from the performance screen: restores movement and section quietly.
    QCoro::Task<void> restoreCurrentSection(QString movementKey, QString sectionKey);
    // Replaces the local copy of the opened score by the content service's current one.
    QCoro::Task<void> updateCurrentScore();
    // Makes every file a session of the score needs present in the cache (see OfflineDownload),
    // with the share of files that are there in progressDownload while it runs; back at 0.0
    // when every file is there.
    QCoro::Task<void> saveAudioFiles();
    // The whole-score download and what is known of every score's offline copy.
    const OfflineDownload& offlineDownload() const { return _offline; }
    // Ends the whole-score download under way.
    void cancelDownload() { _offline.cancel(); }
    // Finds out, when it is not known, whether a score's offline copy is complete.
    void checkOfflineCopy(const QString& scoreId);
    // What deleting the opened score's local copy frees, in bytes.
    qint64 localCopyBytes() const;
    // Removes the opened score's cached document, images and click tracks (the score screen's
    // delete button) and gives the bytes freed; the score stays open from memory and its
    // recordings stay cached.
    QCoro::Task<Result<qint64>> deleteLocalCopy();

    // Store and notify. The opening of a score whose copy was set aside shows no score through
    // setCurrentScore; the others give the gallery's pictures and the screen tests states that
    // their fixtures reach no other way (a tempo, a page that could not be fetched, a download
    // under way).
    void setCurrentScore(std::optional<Score> score);
    void setCurrentTempo(int tempo);
    void setSectionImageFile(std::optional<QString> file);
    void setProgressDownload(double progress);
    void setScoreIsUptoDate(bool upToDate);

signals:
    void changed();
    // A score asked for could not be opened; the text says why, for the performer.
    void openRefused(const QString& text);

private:
    // Loads the current section's page image into sectionImageFile.
    QCoro::Task<std::optional<QString>> _loadSectionImage();
    // Makes the movement with this key current, without a notification.
    void _selectMovement(const QString& movementKey);
    // Store and notify.
    void _storeMovementIndex(int index);
    void _storeCurrentSection(const Section& section);
    QCoro::Task<void> _checkRevision(QString id);
    bool _stale(const std::shared_ptr<bool>& alive, quint64 generation) const;
    void _failLoading(const QString& error);
    void _followDownload();
    void _setIsLoading(bool loading);
    std::optional<qsizetype> _movementPosition(const QString& movementKey) const;

    PersistentDataController& _storage;
    SetupFunction _setup;
    OfflineDownload _offline;
    std::optional<QString> _currentScoreId;
    QString _currentScoreRevision;
    int _movementIndex = 0;
    int _currentTempo = 0;
    std::optional<Score> _currentScore;
    std::optional<qsizetype> _currentMovementPosition;
    std::optional<Section> _currentSection;
    QString _currentSectionKey;
    std::optional<QString> _sectionImageFile;
    double _progressDownload = 0.0;
    bool _isLoading = false;
    QString _loadError;
    bool _scoreIsUptoDate = false;

    // Raised whenever another score document replaces currentScore; work that started under
    // an earlier value does not write its result.
    quint64 _scoreGeneration = 0;
    // Raised by every image load, so that only the latest one sets sectionImageFile.
    quint64 _imageGeneration = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace quorvel

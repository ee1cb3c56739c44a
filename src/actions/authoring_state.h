#pragma once
// What the authoring screen works on, without its widgets: the movement folder picked and its
// analysis, the target score, the new movement's title, the publish choice, and the write with
// its progress. The screen shows this state and forwards the maker's actions to it; success
// and failure texts come out as notices for the window's message bar.
#include "models/section_info.h"
#include "platform/http_client.h"
#include "platform/settings.h"
#include "services/sanity_service.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quorvel {

class LibraryProvider;

class AuthoringState final : public QObject {
    Q_OBJECT
public:
    enum class Notice { success, failure };

    static inline const QString defaultMovementTitle = QStringLiteral("Movement title");

    // `library` gives the score selector its list and is reloaded after a write.
    AuthoringState(const Settings& settings, LibraryProvider& library, QObject* parent = nullptr);
    ~AuthoringState() override;

    const std::optional<QString>& selectedFolderPath() const { return _selectedFolderPath; }
    const std::optional<QString>& scoreName() const { return _scoreName; }
    const std::optional<QString>& movementIndex() const { return _movementIndex; }
    int imagesFound() const { return _imagesFound; }
    // In the order the section keys were first met.
    const QList<SectionInfo>& sectionInfos() const { return _sectionInfos; }
    bool isAnalysing() const { return _isAnalysing; }
    const QString& movementTitle() const { return _movementTitle; }
    const std::optional<QString>& selectedScoreId() const { return _selectedScoreId; }
    bool isUpdating() const { return _isUpdating; }
    bool publishImmediately() const { return _publishImmediately; }
    const QString& progressMessage() const { return _progressMessage; }
    const std::optional<double>& progressValue() const { return _progressValue; }
    LibraryProvider& library() const { return _library; }

    // "Update Score" is allowed: a score is chosen and no write is under way.
    bool canUpdate() const { return !_isUpdating && _selectedScoreId.has_value(); }

    // A folder was chosen: score name and movement index come from its name, then it is
    // analysed. A failed analysis keeps the sections shown before and says why.
    QCoro::Task<void> pickFolder(QString path);
    // Forgets the folder, its analysis and the title; the chosen score and the publish switch stay.
    void resetData();
    void setMovementTitle(const QString& title);
    void setSelectedScoreId(const QString& id);
    void setPublishImmediately(bool publish);

    // The records as "sections.json" holds them; a failure notice, and nothing, when they
    // cannot be made. Only with a folder selected.
    std::optional<QString> jsonPreview();
    // Writes sections.json into the movement folder and says how it went.
    QCoro::Task<void> exportJson();
    // Adds the movement to the chosen score's draft (and publishes it when asked), with
    // progress; reloads the library when done.
    QCoro::Task<void> updateScore();

signals:
    void changed();
    void notice(const QString& text, AuthoringState::Notice kind);

private:
    void _setProgress(const QString& message, std::optional<double> value);
    void _notify(const QString& text, Notice kind);

    LibraryProvider& _library;
    HttpClient _http;
    SanityService _sanity;

    std::optional<QString> _selectedFolderPath;
    std::optional<QString> _scoreName;
    std::optional<QString> _movementIndex;
    int _imagesFound = 0;
    QList<SectionInfo> _sectionInfos;
    bool _isAnalysing = false;
    QString _movementTitle = defaultMovementTitle;
    std::optional<QString> _selectedScoreId;
    bool _isUpdating = false;
    bool _publishImmediately = false;
    QString _progressMessage;
    std::optional<double> _progressValue;

    // Raised by every pick and reset, so that only the latest analysis writes its result.
    quint64 _analysisGeneration = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace quorvel

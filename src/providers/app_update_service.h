#pragma once
// The long-lived holder of the application update: once per run it compares the running
// version with the latest one the content service publishes, and when a newer one exists it
// downloads that version's installer into a folder the user picks, with progress and
// cancellation, and shows the downloaded file in the file manager. Emits changed() after every
// change.
#include "models/app_state.h"
#include "models/result.h"
#include "platform/epoch.h"
#include "platform/settings.h"
#include "services/app_version_info.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quorvel {

class FileManager;
class FolderPicker;
class HttpCancel;
class HttpClient;

class AppUpdateService final : public QObject {
    Q_OBJECT
public:
    enum class Start { CheckAtOnce, Idle };

    // With Start::CheckAtOnce (the program's way) creation starts the version check without
    // waiting for it. The collaborators must outlive the holder.
    AppUpdateService(HttpClient& http, Settings settings, FolderPicker& folderPicker, FileManager& fileManager,
                     Start start = Start::CheckAtOnce, QObject* parent = nullptr);
    ~AppUpdateService() override;

    const QString& currentVersion() const { return _currentVersion; }
    const QString& onlineVersion() const { return _onlineVersion; }
    const std::optional<AppVersionInfo>& versionInfo() const { return _versionInfo; }
    // "0" when a download starts, then "<n>%" or "<megabytes> MB"; absent when none runs.
    const std::optional<QString>& downloadProgress() const { return _downloadProgress; }
    bool isDownloaded() const { return _isDownloaded; }
    bool isAborted() const { return _isAborted; }
    // Absent until the check starts; connecting while checking, loading while downloading,
    // genericError while the check goes on without a version record, idle otherwise.
    std::optional<AppState> state() const { return _state; }
    bool isChecked() const { return _isChecked; }
    const QString& installerName() const { return _installerName; }
    const QString& installerPath() const { return _installerPath; }
    bool isUpdateAvailable() const { return _isUpdateAvailable; }
    // Whether a content service is set up to ask (there is nothing to check without one).
    bool hasContentService() const { return _settings.hasContentService(); }

    // Runs the version check once per run; true when a newer version is published. A second
    // call gives false and asks nothing.
    QCoro::Task<bool> isAppVersionUpdated();
    // Asks the service these settings name from now on: the check runs again for it, unless an
    // installer is downloading.
    void setSettings(Settings settings);
    // The running version, from the platform's application information.
    static QString getVersionNumber();
    // The latest version record from the content service, or nothing (state genericError).
    QCoro::Task<std::optional<AppVersionInfo>> getAppVersionInfo();
    // Whether `online` is newer than `current`, comparing the dot-separated numbers one by one;
    // `current` is cut at its first "-" and every character but digits and dots is dropped from
    // both. An empty or unreadable number is an error.
    static Result<bool> compareVersions(const QString& online, const QString& current);
    // Whether a published version text can name the installer's file and address: letters,
    // digits, ".", "_", "-" and "~", at most 64, no ".." and no leading dot.
    static bool isPlainVersionText(const QString& version);

    // Asks for a folder and downloads the published version's installer into it as
    // "Quorvel_v<version>_installer<extension>"; gives the file's path, or nothing when the
    // picker was cancelled or the download failed or was cancelled (nothing is left behind).
    QCoro::Task<std::optional<QString>> updateApp();
    // Stops a running download; it then ends as failed and "Update aborted" is shown.
    void cancelUpdate();
    // Clears the outcome of the last download.
    void reset();

signals:
    void changed();

private:
    void _setState(AppState state);
    void _onProgress(qint64 received, qint64 total);

    HttpClient& _http;
    Settings _settings;
    FolderPicker& _folderPicker;
    FileManager& _fileManager;

    QString _currentVersion;
    QString _onlineVersion;
    std::optional<AppVersionInfo> _versionInfo;
    std::optional<QString> _downloadProgress;
    bool _isDownloaded = false;
    std::shared_ptr<HttpCancel> _cancelToken;
    bool _isAborted = false;
    std::optional<AppState> _state;
    bool _isChecked = false;
    QString _installerName;
    QString _installerPath;
    bool _isUpdateAvailable = false;

    // True from the start of updateApp() until it gives its result, folder picking included.
    bool _isUpdating = false;
    bool _sizeUnknownLogged = false;
    // Work that resumes after this holder is gone, or after the settings named another service,
    // finds its ticket stale and stops.
    Epoch _lifetime;
};

} // namespace quorvel

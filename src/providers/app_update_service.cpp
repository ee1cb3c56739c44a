#include "providers/app_update_service.h"

#include "platform/app_info.h"
#include "platform/detached_task.h"
#include "platform/file_manager.h"
#include "platform/folder_picker.h"
#include "platform/http_client.h"
#include "platform/installer_package.h"
#include "services/remote_addresses.h"
#include "services/sanity_service.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>

#include <utility>

namespace quorvel {

Q_LOGGING_CATEGORY(lcUpdate, "quorvel.update")

namespace {

// The received size in megabytes, every decimal written out (the sizes are exact binary
// fractions) and at least one after the point: 0.5, 1.0, 3.0517578125.
QString megabytes(qint64 bytes)
{
    QString text = QString::number(double(bytes) / 1024.0 / 1024.0, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

Result<QList<qlonglong>> versionNumbers(const QString& text)
{
    static const QRegularExpression notDigitOrDot(QStringLiteral("[^0-9.]"));
    QString cleaned = text;
    cleaned.remove(notDigitOrDot);
    QList<qlonglong> numbers;
    for (const QString& piece : cleaned.split(u'.')) {
        bool ok = false;
        const qlonglong number = piece.toLongLong(&ok, 10);
        if (!ok)
            return fail(QStringLiteral("version \"%1\" has an unreadable number \"%2\"").arg(text, piece));
        numbers.append(number);
    }
    return numbers;
}

QString describe(const AppVersionInfo& info)
{
    return QStringLiteral("build %1, changes [%2]").arg(info.build, info.changes.join(QStringLiteral("; ")));
}

} // namespace

AppUpdateService::AppUpdateService(HttpClient& http, Settings settings, FolderPicker& folderPicker,
                                   FileManager& fileManager, Start start, QObject* parent)
    : QObject(parent)
    , _http(http)
    , _settings(std::move(settings))
    , _folderPicker(folderPicker)
    , _fileManager(fileManager)
{
    if (start == Start::CheckAtOnce)
        startDetached(isAppVersionUpdated(), QStringLiteral("checking for an update"));
}

AppUpdateService::~AppUpdateService()
{
    // A download must not go on writing into the user's folder for a holder that is gone; the
    // work that resumes from the cancel finds its ticket stale and touches nothing here.
    _lifetime.advance();
    if (const std::shared_ptr<HttpCancel> token = std::exchange(_cancelToken, nullptr))
        token->cancel();
}

void AppUpdateService::setSettings(Settings settings)
{
    const bool otherService = settings.cmsApiBase != _settings.cmsApiBase || settings.storageBase != _settings.storageBase;
    _settings = std::move(settings);
    if (!otherService || _isUpdating)
        return;
    // What the old service published says nothing of the new one.
    _lifetime.advance();
    _isChecked = false;
    _isUpdateAvailable = false;
    _onlineVersion.clear();
    _versionInfo.reset();
    emit changed();
    startDetached(isAppVersionUpdated(), QStringLiteral("checking for an update"));
}

QString AppUpdateService::getVersionNumber()
{
    return runningVersion();
}

Result<bool> AppUpdateService::compareVersions(const QString& online, const QString& current)
{
    const Result<QList<qlonglong>> onlineNumbers = versionNumbers(online);
    if (!onlineNumbers)
        return fail(onlineNumbers.error());
    // A suffix of the running version ("1.3.9-5", a package revision) is not compared.
    const Result<QList<qlonglong>> currentNumbers = versionNumbers(current.section(u'-', 0, 0));
    if (!currentNumbers)
        return fail(currentNumbers.error());
    const qsizetype common = std::min(onlineNumbers->size(), currentNumbers->size());
    for (qsizetype i = 0; i < common; ++i) {
        if (onlineNumbers->at(i) > currentNumbers->at(i))
            return true;
        if (onlineNumbers->at(i) < currentNumbers->at(i))
            return false;
    }
    return false;
}

bool AppUpdateService::isPlainVersionText(const QString& version)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z._~-]{1,64}$"));
    return plain.match(version).hasMatch() && !version.startsWith(u'.') && !version.contains(QStringLiteral(".."));
}

void AppUpdateService::_setState(AppState state)
{
    _state = state;
    emit changed();
}

QCoro::Task<bool> AppUpdateService::isAppVersionUpdated()
{
    const Epoch::Ticket ticket = _lifetime.ticket();
    bool result = false;
    if (!_isChecked) {
        qCInfo(lcUpdate).noquote() << "Update checked:" << (_isChecked ? "true" : "false");
        _setState(AppState::connecting);
        _currentVersion = getVersionNumber();
        std::optional<AppVersionInfo> info = co_await getAppVersionInfo();
        if (!ticket.isCurrent())
            co_return false;
        _versionInfo = std::move(info);
        _onlineVersion = _versionInfo ? _versionInfo->build : _currentVersion;
        _state = AppState::idle;
        Result<bool> newer = compareVersions(_onlineVersion, _currentVersion);
        // The version names the installer's file and address, so it must be one plain name.
        if (newer && *newer && !isPlainVersionText(_onlineVersion))
            newer = fail(QStringLiteral("version \"%1\" cannot name an installer").arg(_onlineVersion));
        if (newer) {
            _isUpdateAvailable = *newer;
            result = *newer;
            qCInfo(lcUpdate).noquote() << _onlineVersion + QStringLiteral(", ") + _currentVersion;
            emit changed();
        } else {
            reset();
            qCWarning(lcUpdate).noquote() << newer.error();
        }
    }
    _isChecked = true;
    _setState(AppState::idle);
    co_return result;
}

QCoro::Task<std::optional<AppVersionInfo>> AppUpdateService::getAppVersionInfo()
{
    const Epoch::Ticket ticket = _lifetime.ticket();
    _setState(AppState::connecting);
    std::optional<AppVersionInfo> info;
    // Without a configured service the program stays offline and asks nothing.
    if (_settings.cmsApiBase.isEmpty()) {
        qCInfo(lcUpdate) << "no content service configured; no version record";
    } else {
        SanityService sanity(_http, _settings);
        info = co_await sanity.getOnlineVersion();
        if (!ticket.isCurrent())
            co_return std::nullopt;
    }
    emit changed();
    if (!info) {
        _setState(AppState::genericError);
        co_return std::nullopt;
    }
    _setState(AppState::idle);
    qCInfo(lcUpdate).noquote() << "App version info:" << describe(*info);
    co_return info;
}

QCoro::Task<std::optional<QString>> AppUpdateService::updateApp()
{
    if (_isUpdating) {
        qCInfo(lcUpdate) << "an update is already under way";
        co_return std::nullopt;
    }
    if (!isPlainVersionText(_onlineVersion)) {
        qCWarning(lcUpdate).noquote() << "no installer for version" << _onlineVersion;
        co_return std::nullopt;
    }
    const Epoch::Ticket ticket = _lifetime.ticket();
    _isUpdating = true;
    _installerName = QStringLiteral("Quorvel_v") + _onlineVersion + QStringLiteral("_installer");
    const auto cancelToken = std::make_shared<HttpCancel>();
    _cancelToken = cancelToken;

    const std::optional<QString> folder = co_await _folderPicker.pickFolder(QStringLiteral("Choose a folder for the installer"));
    if (!ticket.isCurrent())
        co_return std::nullopt;
    if (!folder) {
        _isUpdating = false;
        _cancelToken.reset();
        reset();
        co_return std::nullopt;
    }

    _state = AppState::loading;
    _isDownloaded = false;
    _downloadProgress = QStringLiteral("0");
    _isAborted = false;
    _sizeUnknownLogged = false;
    emit changed();

    _installerPath = *folder + u'/' + _installerName + installerExtension();
    const QUrl address(RemoteAddresses(_settings).installerUrl(_onlineVersion));
    // Reports that arrive after a cancel would bring the progress back.
    HttpProgress onProgress = [this, ticket, cancelToken](qint64 received, qint64 total) {
        if (ticket.isCurrent() && !cancelToken->isCancelled())
            _onProgress(received, total);
    };
    // The task is made before it is awaited: the compiler destroys temporaries of the awaited
    // expression twice (the path's copy and the progress callback with its ticket among them).
    QCoro::Task<HttpDownloadResult> downloading = _http.download(address, _installerPath, std::move(onProgress), cancelToken);
    const HttpDownloadResult download = co_await std::move(downloading);
    if (!ticket.isCurrent())
        co_return std::nullopt;
    _isUpdating = false;
    if (_cancelToken == cancelToken)
        _cancelToken.reset();

    // The download writes through a temporary file that becomes the installer only when the
    // whole body arrived, so a failed or cancelled download leaves nothing in the folder. A body
    // of unknown size cut short can still look whole to the HTTP client, so the installer's own
    // structure has the last word.
    QString error = download.ok() ? QString() : download.error;
    if (download.ok()) {
        if (const std::optional<QString> defect = installerDefect(_installerPath)) {
            QFile::remove(_installerPath);
            error = *defect;
        }
    }
    if (!error.isEmpty()) {
        qCWarning(lcUpdate).noquote() << "Error downloading file:" << error;
        _downloadProgress.reset();
        _isDownloaded = false;
        _state = AppState::idle;
        emit changed();
        co_return std::nullopt;
    }
    qCInfo(lcUpdate).noquote() << "File downloaded to:" << _installerPath;
    _downloadProgress.reset();
    _isDownloaded = true;
    _state = AppState::idle;
    emit changed();
    _fileManager.reveal(_installerPath);
    // A copy: the task's promise moves from whatever lvalue is returned, and this one is the
    // holder's own field.
    co_return std::optional<QString>(_installerPath);
}

void AppUpdateService::_onProgress(qint64 received, qint64 total)
{
    if (total < 0) {
        // Logged once per download rather than for every report of a long download.
        if (!_sizeUnknownLogged) {
            qCInfo(lcUpdate) << "File size unknown";
            _sizeUnknownLogged = true;
        }
        _downloadProgress = megabytes(received) + QStringLiteral(" MB");
    } else if (total == 0) {
        _downloadProgress = QStringLiteral("100%");
    } else {
        _downloadProgress = QString::number(double(received) / double(total) * 100.0, 'f', 0) + u'%';
    }
    emit changed();
}

void AppUpdateService::cancelUpdate()
{
    _downloadProgress.reset();
    // Held here while it cancels: the download may end, and drop its own hold, inside cancel().
    if (const std::shared_ptr<HttpCancel> token = std::exchange(_cancelToken, nullptr))
        token->cancel();
    _isAborted = true;
    emit changed();
}

void AppUpdateService::reset()
{
    _isDownloaded = false;
    _downloadProgress.reset();
    _isAborted = false;
    emit changed();
}

} // namespace quorvel

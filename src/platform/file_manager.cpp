/*
 * Shows a file in the desktop's file manager and falls back to opening its folder when that cannot
 * be done. The macOS branch starts a separate process; the other sends a D-Bus call and learns the
 * outcome later, in a callback. Both fall back to openContainingFolder(), which loses the
 * selection.
 */
#include "platform/file_manager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QUrl>

namespace quorvel {

Q_LOGGING_CATEGORY(lcFileManager, "quorvel.filemanager")

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

} // namespace

DesktopFileManager::DesktopFileManager()
    : _bus(QDBusConnection::sessionBus())
{
}

DesktopFileManager::DesktopFileManager(QDBusConnection bus)
    : _bus(std::move(bus))
{
}

bool DesktopFileManager::openContainingFolder(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return true;
    qCWarning(lcFileManager).noquote() << "Could not open the folder" << folder;
    return false;
}

void DesktopFileManager::reveal(const QString& filePath)
{
#ifdef Q_OS_MACOS
    // The result only tells whether the process started; an error that "open" itself meets later
    // does not trigger the fallback.
    if (!QProcess::startDetached(QStringLiteral("open"), { QStringLiteral("-R"), filePath })) {
        qCWarning(lcFileManager).noquote() << "open -R failed for" << filePath;
        openContainingFolder(filePath);
    }
#else
    if (!_bus.isConnected()) {
        qCInfo(lcFileManager) << "no session bus; opening the folder instead";
        openContainingFolder(filePath);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, fileManagerPath, fileManagerService,
                                                       QStringLiteral("ShowItems"));
    // The items travel as file URIs; the second argument is the startup notification id,
    // which a program that is not being launched leaves empty.
    call << QStringList { QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded) } << QString();
    // asyncCall() returns at once, so a slow file manager does not block the caller. The watcher
    // has no parent and has to outlive this function.
    auto* watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call));
    // The path is captured by value and the fallback is static, so the answer may arrive after
    // this object is gone.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [filePath](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<> reply = *done;
        if (reply.isError()) {
            qCInfo(lcFileManager).noquote() << "no file manager answered ShowItems (" + reply.error().name()
                    + "); opening the folder instead";
            openContainingFolder(filePath);
        }
        // Deferred because the watcher is still emitting the signal that runs this callback.
        done->deleteLater();
    });
#endif
}

} // namespace quorvel

// Revealing a downloaded file: the freedesktop.org file manager interface is asked to show the
// file, on a private session bus started for the test; without a file manager there, or without
// a bus, the folder is opened with the desktop's handler instead.
#include "platform/file_manager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The file manager's side of org.freedesktop.FileManager1, recording what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        shown.append(uris);
        emit asked();
    }

signals:
    void asked();
};

// Where the fallback would have opened something, instead of the desktop's handler.
class OpenedFolders : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url)
    {
        opened.append(url);
        emit asked();
    }

signals:
    void asked();
};

// Spins until `signal` of `sender` fires; the watchdog only ends a test that went wrong.
template <typename Sender, typename Signal>
void waitFor(Sender* sender, Signal signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
}

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        filePath = dir.filePath(QStringLiteral("Quorvel_v1.4.0_installer.deb"));
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &folders, "open");
    }

    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        for (const QString& name : std::as_const(connections))
            QDBusConnection::disconnectFromBus(name);
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished();
        }
    }

    // Starts a session bus of this test's own, without service activation, and connects to it
    // under `name`.
    QDBusConnection privateBus(const QString& name)
    {
        if (address.isEmpty()) {
            const QString config = dir.filePath(QStringLiteral("bus.conf"));
            QFile file(config);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)").arg(dir.path()).toUtf8());
            file.close();
            daemon.start(QStringLiteral("dbus-daemon"),
                         { QStringLiteral("--config-file=") + config, QStringLiteral("--print-address=1"),
                           QStringLiteral("--nofork") });
            EXPECT_TRUE(daemon.waitForStarted());
            while (!daemon.canReadLine() && daemon.state() == QProcess::Running)
                daemon.waitForReadyRead(20000);
            address = QString::fromUtf8(daemon.readLine()).trimmed();
        }
        connections.append(name);
        return QDBusConnection::connectToBus(address, name);
    }

    QTemporaryDir dir;
    QString filePath;
    QProcess daemon;
    QString address;
    QStringList connections;
    OpenedFolders folders;
};

TEST_F(FileManagerTest, FileManagerIsAskedToShowTheFile)
{
    QDBusConnection fileManagerSide = privateBus(QStringLiteral("file-manager"));
    ASSERT_TRUE(fileManagerSide.isConnected()) << address.toStdString();
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManagerSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                               QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(fileManagerSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    DesktopFileManager desktop(privateBus(QStringLiteral("program")));
    desktop.reveal(filePath);
    waitFor(&fileManager, &FakeFileManager::asked);
    ASSERT_EQ(fileManager.shown.size(), 1);
    EXPECT_EQ(fileManager.shown.first(), QStringList { QUrl::fromLocalFile(filePath).toString() });
    EXPECT_TRUE(folders.opened.isEmpty());
}

TEST_F(FileManagerTest, WithoutAFileManagerTheFolderIsOpened)
{
    DesktopFileManager desktop(privateBus(QStringLiteral("program")));
    desktop.reveal(filePath);
    waitFor(&folders, &OpenedFolders::asked);
    EXPECT_EQ(folders.opened, QList<QUrl> { QUrl::fromLocalFile(dir.path()) });
}

TEST_F(FileManagerTest, WithoutABusTheFolderIsOpened)
{
    connections.append(QStringLiteral("nowhere"));
    DesktopFileManager desktop(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                             QStringLiteral("nowhere")));
    desktop.reveal(filePath);
    EXPECT_EQ(folders.opened, QList<QUrl> { QUrl::fromLocalFile(dir.path()) });
}

} // namespace
} // namespace quorvel

#include "file_manager_test.moc"

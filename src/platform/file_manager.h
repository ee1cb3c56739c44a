#pragma once
// Shows a file in the desktop's file manager. A seam, so that tests see which file was to be
// shown without a file manager opening.
#include <QDBusConnection>
#include <QString>

namespace quorvel {

class FileManager {
public:
    virtual ~FileManager() = default;

    // Shows the folder holding the file, with the file selected where the file manager can;
    // started, not waited for. Failures are logged.
    virtual void reveal(const QString& filePath) = 0;
};

// The desktop's file manager. On macOS "open -R". Elsewhere the freedesktop.org file manager
// interface (org.freedesktop.FileManager1 ShowItems on the session bus), which Files, Dolphin,
// Nemo, Caja and Thunar offer; when nothing answers there, the folder is opened with the
// desktop's handler for folders instead, without the selection.
class DesktopFileManager final : public FileManager {
public:
    DesktopFileManager();
    // Uses the given bus instead of the session bus (tests bring a private one).
    explicit DesktopFileManager(QDBusConnection bus);

    void reveal(const QString& filePath) override;

    // Opens the folder holding `filePath` with the desktop's handler; false when none took it.
    static bool openContainingFolder(const QString& filePath);

private:
    QDBusConnection _bus;
};

} // namespace quorvel

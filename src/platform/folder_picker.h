#pragma once
// Asks the user for a folder. A seam, so that holders that need a folder (the installer
// download, the authoring screen's analysis) can be driven by tests without a dialog; the
// program's implementation is the desktop's folder dialog (components/folder_dialog.h).
#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

class FolderPicker {
public:
    virtual ~FolderPicker() = default;

    // The chosen folder's absolute path; nothing when the user cancels.
    virtual QCoro::Task<std::optional<QString>> pickFolder(QString title) = 0;
};

} // namespace quorvel

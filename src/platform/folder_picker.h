#pragma once
// Asks the user for a folder, or for a file to save into. A seam, so that what needs one (the
// installer download, the authoring screen's analysis, the export of a take's mix or of the
// practice log) can be driven by tests without a dialog; the program's implementation is the desktop's file dialog
// (components/folder_dialog.h).
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

class FolderPicker {
public:
    virtual ~FolderPicker() = default;

    // The chosen folder's absolute path; nothing when the user cancels.
    virtual QCoro::Task<std::optional<QString>> pickFolder(QString title) = 0;
    // Where to save a file: `suggested` proposes its folder and name, `filters` are the kinds of
    // file offered, each as "WAV audio (*.wav)", the first chosen at first. The chosen path
    // ends in the suffix of the kind chosen when the user typed none; nothing when the user
    // cancels.
    virtual QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggested, QStringList filters) = 0;
};

} // namespace quorvel

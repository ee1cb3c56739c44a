#pragma once
// The program's folder and file picker: the desktop's file dialog, shown window-modal over the
// main window and awaited without a nested event loop.
#include "platform/folder_picker.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace quorvel {

// Opens a file dialog made for one question, waits for its answer without a nested event loop
// and deletes it: the first file chosen, or nothing when the user cancels (or the dialog went
// away with its window).
QCoro::Task<std::optional<QString>> askFileDialog(QFileDialog* dialog);

class FolderDialog final : public FolderPicker {
public:
    // `window` is the dialog's parent; it may go away before the dialog is asked for.
    explicit FolderDialog(QWidget* window);

    QCoro::Task<std::optional<QString>> pickFolder(QString title) override;
    QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggested, QStringList filters) override;

private:
    QPointer<QWidget> _window;
};

} // namespace quorvel

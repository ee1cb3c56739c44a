#pragma once
// The program's folder and file picker: the desktop's file dialog, shown window-modal over the
// main window and awaited without a nested event loop.
#include "platform/folder_picker.h"

#include <QPointer>
#include <QWidget>

namespace quorvel {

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

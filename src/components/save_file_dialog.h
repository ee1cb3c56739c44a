#pragma once
// The program's save-file picker: the desktop's save dialog, shown window-modal over the main
// window and awaited without a nested event loop. It asks before replacing a file.
#include "platform/save_file_picker.h"

#include <QPointer>
#include <QWidget>

namespace quorvel {

class SaveFileDialog final : public SaveFilePicker {
public:
    // `window` is the dialog's parent; it may go away before the dialog is asked for.
    explicit SaveFileDialog(QWidget* window);

    QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggestedName, QString filter) override;

private:
    QPointer<QWidget> _window;
};

} // namespace quorvel

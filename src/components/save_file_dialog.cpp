#include "components/save_file_dialog.h"

#include "components/folder_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvel {

SaveFileDialog::SaveFileDialog(QWidget* window)
    : _window(window)
{
}

QCoro::Task<std::optional<QString>> SaveFileDialog::pickSaveFile(QString title, QString suggestedName, QString filter)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Owned here until it has answered; the parent only places it over the window.
    auto* dialog = new QFileDialog(_window, title, QDir(folder).filePath(suggestedName), filter);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without its ending gets the suggested one's.
    dialog->setDefaultSuffix(QFileInfo(suggestedName).suffix());
    co_return co_await askFileDialog(dialog);
}

} // namespace quorvel

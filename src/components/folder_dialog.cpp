#include "components/folder_dialog.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QStandardPaths>

namespace quorvel {

FolderDialog::FolderDialog(QWidget* window)
    : _window(window)
{
}

QCoro::Task<std::optional<QString>> FolderDialog::pickFolder(QString title)
{
    // Owned here until it has answered; the parent only places it over the window.
    QPointer<QFileDialog> dialog = new QFileDialog(_window, title,
                                                   QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    co_return co_await askFileDialog(dialog);
}

QCoro::Task<std::optional<QString>> askFileDialog(QFileDialog* asked)
{
    QPointer<QFileDialog> dialog(asked);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int answer = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    std::optional<QString> chosen;
    if (answer == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    dialog->deleteLater();
    co_return chosen;
}

} // namespace quorvel

#include "components/save_file_dialog.h"

#include <QCoroSignal>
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
    QPointer<QFileDialog> dialog = new QFileDialog(_window, title, QDir(folder).filePath(suggestedName), filter);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without its ending gets the suggested one's.
    dialog->setDefaultSuffix(QFileInfo(suggestedName).suffix());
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

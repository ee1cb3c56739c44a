/*
 * Asks for a folder or a save path in a coroutine that yields to the event loop while the dialog
 * is open. Each picker method sets up a fresh dialog and hands it to askFileDialog, which opens
 * it, awaits its finished signal, copies the chosen path and disposes of it. A cancelled dialog
 * and one that vanished both end as nullopt.
 */
#include "components/folder_dialog.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStandardPaths>

namespace quorvel {

namespace {

// "WAV audio (*.wav)" gives "wav"; a filter without one suffix gives none.
QString suffixOfFilter(const QString& filter)
{
    // The bracket must close right after one run of letters and digits: "Images (*.png *.jpg)" and
    // "All files (*)" give an empty string.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)\\)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QCoro::Task<std::optional<QString>> askFileDialog(QFileDialog* asked)
{
    // Owned here until it has answered; the parent only places it over the window.
    QPointer<QFileDialog> dialog(asked);
    // The choice is read after the dialog has closed, so closing must not delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int answer = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    std::optional<QString> chosen;
    if (answer == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    // The coroutine can be resumed from inside the dialog's own signal, so deletion is left to the
    // event loop.
    dialog->deleteLater();
    co_return chosen;
}

FolderDialog::FolderDialog(QWidget* window)
    : _window(window)
{
}

QCoro::Task<std::optional<QString>> FolderDialog::pickFolder(QString title)
{
    QPointer<QFileDialog> dialog = new QFileDialog(_window, title,
                                                   QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    co_return co_await askFileDialog(dialog);
}

QCoro::Task<std::optional<QString>> FolderDialog::pickSaveFile(QString title, QString suggested, QStringList filters)
{
    QPointer<QFileDialog> dialog = new QFileDialog(_window, title);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters(filters);
    dialog->selectFile(suggested);
    // A name typed without a suffix gets the one of the kind chosen.
    const auto followFilter = [dialog](const QString& filter) {
        if (dialog)
            dialog->setDefaultSuffix(suffixOfFilter(filter));
    };
    // filterSelected reports only later choices, so the filter preselected at opening is applied
    // by hand.
    if (!filters.isEmpty())
        followFilter(filters.constFirst());
    QObject::connect(dialog.data(), &QFileDialog::filterSelected, dialog.data(), followFilter);
    co_return co_await askFileDialog(dialog);
}

} // namespace quorvel

#pragma once
// Stand-ins for the desktop seams: a folder and file picker that answers what the test chose (a
// folder or a file, or a cancel) and a file manager that records what it was to show. Tests
// never open a real dialog or file manager window.
#include "platform/file_manager.h"
#include "platform/folder_picker.h"

#include <QStringList>

namespace quorvel::test {

class ScriptedFolderPicker final : public FolderPicker {
public:
    QCoro::Task<std::optional<QString>> pickFolder(QString) override
    {
        ++asked;
        // A copy: QCoro moves out of an lvalue given to co_return, which would empty the answer
        // for the next question (and send the next download to the root folder).
        std::optional<QString> given = answer;
        co_return given;
    }

    QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggested, QStringList filters) override
    {
        ++askedFile;
        lastTitle = title;
        lastSuggested = suggested;
        lastFilters = filters;
        std::optional<QString> given = fileAnswer;
        co_return given;
    }

    std::optional<QString> answer;
    int asked = 0;
    // The file a save is given, and what the last question proposed.
    std::optional<QString> fileAnswer;
    int askedFile = 0;
    QString lastTitle;
    QString lastSuggested;
    QStringList lastFilters;
};

class RecordingFileManager final : public FileManager {
public:
    void reveal(const QString& filePath) override { revealed.append(filePath); }

    QStringList revealed;
};

} // namespace quorvel::test

#pragma once
// Stand-ins for the two desktop seams of the installer download: a folder picker that answers
// what the test chose (a folder, or a cancel) and a file manager that records what it was to
// show. Tests never open a real dialog or file manager window.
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

    std::optional<QString> answer;
    int asked = 0;
};

class RecordingFileManager final : public FileManager {
public:
    void reveal(const QString& filePath) override { revealed.append(filePath); }

    QStringList revealed;
};

} // namespace quorvel::test

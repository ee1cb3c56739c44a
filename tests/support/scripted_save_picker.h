#pragma once
// A stand-in for the save dialog: it answers the path the test chose (or a cancel) and keeps
// what it was asked. Tests never open a real dialog.
#include "platform/save_file_picker.h"

#include <QStringList>

namespace quorvel::test {

class ScriptedSaveFilePicker final : public SaveFilePicker {
public:
    QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggestedName, QString filter) override
    {
        asked << title + QStringLiteral(" | ") + suggestedName + QStringLiteral(" | ") + filter;
        // A copy: QCoro moves out of an lvalue given to co_return.
        std::optional<QString> given = answer;
        co_return given;
    }

    std::optional<QString> answer;
    QStringList asked;
};

} // namespace quorvel::test

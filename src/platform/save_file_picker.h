#pragma once
// Asks the user where to save a file. A seam, so that what exports a file (the practice log as
// CSV) can be driven by tests without a dialog; the program's implementation is the desktop's
// save dialog (components/save_file_dialog.h).
#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

class SaveFilePicker {
public:
    virtual ~SaveFilePicker() = default;

    // The chosen file's absolute path; nothing when the user cancels. `suggestedName` is the
    // file name offered first, `filter` the kinds of file offered ("CSV files (*.csv)").
    virtual QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggestedName, QString filter) = 0;
};

} // namespace quorvel

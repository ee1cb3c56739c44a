#pragma once
// The dialog that stays over the authoring screen while a movement is written: a spinner, the
// current step, and a thin bar of the upload progress (hidden while there is no fraction). A
// click outside or Escape does not close it; only the end of the write does.
#include <QDialog>

#include <optional>

class QLabel;

namespace quorvel {

class ProgressLine;
class ProgressRing;
class ThemeProvider;

class WriteProgressDialog final : public QDialog {
    Q_OBJECT
public:
    explicit WriteProgressDialog(const ThemeProvider& theme, QWidget* parent = nullptr);

    void setProgress(const QString& message, std::optional<double> value);
    // Closes the dialog; the one way it goes away.
    void finish();

    QString message() const;
    std::optional<double> value() const;
    bool isBarShown() const;

protected:
    void reject() override;

private:
    QLabel* _message;
    ProgressRing* _ring;
    ProgressLine* _line;
};

} // namespace quorvel

#pragma once
// The records "Generate JSON" would write, shown in a dialog 600 pixels wide and 80 % of the
// window's height: the title "JSON Preview", the JSON as selectable monospace text in a framed,
// scrolling box, and a "Close" button.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace quorvel {

class ThemeProvider;

class JsonPreviewDialog final : public QDialog {
    Q_OBJECT
public:
    JsonPreviewDialog(const ThemeProvider& theme, const QString& json, QWidget* parent = nullptr);

    QString text() const;
    QPlainTextEdit* textView() const { return _text; }
    QPushButton* closeButton() const { return _close; }

private:
    QPlainTextEdit* _text;
    QPushButton* _close;
};

} // namespace quorvel

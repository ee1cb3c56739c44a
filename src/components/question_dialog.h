#pragma once
// A short question in a rounded dialog: a title, a sentence and a row of answers, each a text
// button in its own colour. Pressing an answer closes the dialog with that answer's code;
// dismissing it (Escape) closes it with QDialog::Rejected, which no answer uses.
#include "components/rounded_dialog.h"

#include <QColor>
#include <QList>

class QLabel;
class QPushButton;

namespace quorvel {

struct QuestionAnswer {
    QString label;
    QColor color;
    // Above QDialog::Rejected (0).
    int code;
};

class QuestionDialog final : public RoundedDialog {
    Q_OBJECT
public:
    static constexpr int dialogWidth = 480;

    // The answers stand right-aligned in the order given; the keyboard focus starts on
    // `focusedAnswer` (an index into answers), so that Enter gives the safe answer.
    QuestionDialog(const ThemeProvider& theme, const QString& title, const QString& text,
                   const QList<QuestionAnswer>& answers, int focusedAnswer, QWidget* parent = nullptr);

    QString title() const;
    QString text() const;
    QPushButton* answerButton(const QString& label) const;
    QList<QPushButton*> answerButtons() const { return _buttons; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* _title;
    QLabel* _text;
    QList<QPushButton*> _buttons;
    int _focused;
};

} // namespace quorvel

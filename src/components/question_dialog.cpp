/*
 * Builds the whole dialog in the constructor: the title and text labels, then one button per
 * answer, whose click ends the dialog through done() with that answer's code. The buttons are kept
 * in the order of the answers, so the index in _focused still points at the same answer when
 * showEvent() gives it the focus. The labels themselves hold the title and the text, and the
 * getters read them back from there.
 */
#include "components/question_dialog.h"

#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

QuestionDialog::QuestionDialog(const ThemeProvider& theme, const QString& title, const QString& text,
                               const QList<QuestionAnswer>& answers, int focusedAnswer, QWidget* parent)
    : RoundedDialog(theme, parent)
    , _title(new QLabel(title, this))
    , _text(new QLabel(text, this))
    , _focused(focusedAnswer)
{
    setObjectName(QStringLiteral("questionDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setAccessibleDescription(text);
    setFixedWidth(dialogWidth);

    _title->setObjectName(QStringLiteral("questionTitle"));
    _title->setFont(textFont(24, QFont::Normal, 2));
    _title->setStyleSheet(QStringLiteral("color: white;"));
    _text->setObjectName(QStringLiteral("questionText"));
    _text->setFont(textFont(16));
    _text->setWordWrap(true);
    // Keeps QLabel from reading markup into the text: a "<b>" in it appears as typed.
    _text->setTextFormat(Qt::PlainText);
    _text->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 204);"));

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (const QuestionAnswer& answer : answers) {
        auto* button = new QPushButton(answer.label, this);
        button->setObjectName(QStringLiteral("answer_") + answer.label);
        button->setFont(textFont(15, QFont::Medium, 0.3));
        button->setCursor(Qt::PointingHandCursor);
        // Enter presses the auto-default button that has the focus, so moving the focus also moves
        // what Enter answers.
        button->setAutoDefault(true);
        // A text button: the answer's colour on nothing, a faint tint of it while hovered, and
        // an outline while the keyboard is on it.
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid transparent;"
                           " border-radius: 18px; padding: 8px 16px; }"
                           " QPushButton:hover { background: %2; }"
                           " QPushButton:focus { border: 1px solid %3; }")
                .arg(cssColor(answer.color), cssColor(withAlpha(answer.color, 0.12)),
                     cssColor(withAlpha(answer.color, 0.6))));
        // Copied for the lambda: `answer` refers into the caller's list, which may be gone by the
        // time of a click.
        const int code = answer.code;
        connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
        row->addWidget(button);
        _buttons << button;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(0);
    layout->addWidget(_title);
    layout->addSpacing(16);
    layout->addWidget(_text);
    layout->addSpacing(24);
    layout->addLayout(row);
}

QString QuestionDialog::title() const
{
    return _title->text();
}

QString QuestionDialog::text() const
{
    return _text->text();
}

// Compares the whole label, case included, and gives the first match or null. With two equal
// labels the later button can't be reached this way.
QPushButton* QuestionDialog::answerButton(const QString& label) const
{
    for (QPushButton* button : _buttons) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

void QuestionDialog::showEvent(QShowEvent* event)
{
    RoundedDialog::showEvent(event);
    // value() gives null for an index outside the list, so -1 or an empty list of answers sets no
    // focus here. It runs at each show, so a dialog shown again starts on the same answer.
    if (QPushButton* button = _buttons.value(_focused))
        button->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace quorvel

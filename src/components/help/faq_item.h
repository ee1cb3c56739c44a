#pragma once
// One question of the help screen's FAQ: a card whose header shows the question and an arrow;
// pressing the header opens the answer below it (the answer text, then any further block) and
// pressing it again closes it. Cards start closed.
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace quorvel {

class FaqItem final : public QWidget {
    Q_OBJECT
public:
    // Without an answer text only the further block shows; without a block only the text.
    FaqItem(const QString& question, const QString& answer, QWidget* further = nullptr, QWidget* parent = nullptr);

    QString question() const { return _question; }
    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);
    void toggle() { setExpanded(!_expanded); }
    QAbstractButton* header() const { return _header; }
    QWidget* body() const { return _body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _question;
    bool _expanded = false;
    QAbstractButton* _header;
    QWidget* _body;
};

} // namespace quorvel

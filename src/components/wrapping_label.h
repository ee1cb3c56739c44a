#pragma once
// A word-wrapped label that remembers its height for each width. Qt's label lays its plain
// text out again at every heightForWidth, and the layouts of a resizable scroll area ask for
// it many times per resize: the practice screen's one wrapped line cost about 5 ms of text
// shaping each time the screen was shown.
#include <QHash>
#include <QLabel>

namespace quorvel {

class WrappingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(const QString& text = {}, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The heights are for this text; another text (set through QLabel) starts afresh.
    mutable QString _measuredText;
    mutable QHash<int, int> _heights;
};

} // namespace quorvel

#pragma once
// The bar across the top of the desktop layout, 44 high. On the score screen it shows the
// score's composer at the left, its short title at the right (both in capitals) and the links
// to its printed parts between them. Elsewhere it shows the screen's name, or "P E R F O R M A N
// C E  M O D E" away from the library while performance mode is on with a playlist, on the
// playing section's colour. The practice screen adds the score's part links at the left and
// the support links at the right.
#include <QWidget>

class QLabel;

namespace quorvel {

struct AppContext;
class IconButton;
class ScoreLinks;

class TitleBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 44;

    explicit TitleBar(AppContext& context, QWidget* parent = nullptr);

    // The centred title ("" on the score screen).
    QString title() const;
    // The score screen's composer and short title.
    QString composerText() const;
    QString scoreTitleText() const;
    QColor barColor() const { return _color; }
    int leftAreaWidth() const;
    IconButton* pianoScoreButton() const { return _pianoScore; }
    IconButton* fullScoreButton() const { return _fullScore; }
    IconButton* supportButton() const { return _support; }
    IconButton* bugButton() const { return _bug; }
    ScoreLinks* scoreLinks() const { return _links; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _update();
    void _place();

    AppContext& _context;
    QWidget* _left;
    IconButton* _pianoScore;
    IconButton* _fullScore;
    QWidget* _right;
    IconButton* _support;
    IconButton* _bug;
    QLabel* _title;
    QLabel* _composer;
    QLabel* _scoreTitle;
    ScoreLinks* _links;
    QColor _color;
};

} // namespace quorvel

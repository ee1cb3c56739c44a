#pragma once
// The box that asks whether to replace the playlist when a movement of another score is offered
// to it: "Replace a concerto?", the score the playlist holds, and two answers. "Yes, replace"
// empties the playlist and adds the offered movement of the open score; "No, close window"
// leaves the playlist as it was. While it is shown the keyboard stays in it: the focus starts on
// the harmless answer, Tab moves between the two, and Escape answers "no".
#include "components/rounded_card.h"

class QLabel;

namespace quorvel {

struct AppContext;
class StandartButton;

class ShowPrompt final : public RoundedCard {
    Q_OBJECT
public:
    static constexpr QSize boxSize { 600, 340 };

    explicit ShowPrompt(AppContext& context, QWidget* parent = nullptr);

    QString scoreText() const;
    StandartButton* replaceButton() const { return _replace; }
    StandartButton* closeButton() const { return _close; }

    // Fills in the playlist's score; the screen calls it when it shows the box.
    void refresh();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _replacePlaylist();

    AppContext& _context;
    QLabel* _score;
    StandartButton* _replace;
    StandartButton* _close;
};

} // namespace quorvel

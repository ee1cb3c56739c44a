#pragma once
// What the authoring screen knows about the picked folder, on a card: "Score Name: …",
// "Movement Index: …", "Selected folder: …", "Images found: N, sections: M" and
// "selected score ID:  …", each a line of selectable text.
#include "components/rounded_card.h"

#include <optional>

class QLabel;

namespace quorvel {

class AuthoringState;
class ThemeProvider;

class FolderSummary final : public RoundedCard {
    Q_OBJECT
public:
    explicit FolderSummary(const ThemeProvider& theme, QWidget* parent = nullptr);

    void showState(const AuthoringState& state);
    // The lines as shown, top to bottom.
    QStringList lines() const;

private:
    QList<QLabel*> _lines;
};

} // namespace quorvel

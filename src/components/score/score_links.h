#pragma once
// The links to a score's printed parts: right-aligned text buttons "Full Score" | "Piano
// Score". A button whose address is missing shows no text and cannot be pressed; pressing the
// other opens its address once in the default browser (a failure is logged as "Could not
// launch " and the address, and nothing is shown).
#include <QWidget>

#include <optional>

class QPushButton;
class QSpacerItem;

namespace quorvel {

class Browser;

class ScoreLinks final : public QWidget {
    Q_OBJECT
public:
    ScoreLinks(Browser& browser, QWidget* parent = nullptr);

    void setAddresses(const std::optional<QString>& fullScoreUrl, const std::optional<QString>& pianoScoreUrl);

    // Right-aligned by default; the desktop title bar centres them between composer and title.
    void setCentred(bool centred);

    QPushButton* fullScoreButton() const { return _full; }
    QPushButton* pianoScoreButton() const { return _piano; }

private:
    Browser& _browser;
    QSpacerItem* _after = nullptr;
    QPushButton* _full;
    QPushButton* _piano;
    std::optional<QString> _fullUrl;
    std::optional<QString> _pianoUrl;
};

} // namespace quorvel

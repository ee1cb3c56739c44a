#pragma once
// One composer in the library grid: the name in capitals with the number of scores when there
// are several, and below it a card for each score, in library order, in a list that scrolls
// inside the tile when the cards do not fit. The grid shows a tile again for another composer
// as it scrolls, so the tile is given its composer rather than made for one.
#include "models/library.h"

#include <QList>

#include "components/rounded_card.h"

namespace quorvel {

struct AppContext;
class ComposerScoreList;
class FadingLabel;

class LibraryComposer final : public RoundedCard {
    Q_OBJECT
public:
    explicit LibraryComposer(AppContext& context, QWidget* parent = nullptr);

    // "NAME " for one score, "NAME (3)" for three.
    static QString tileTitle(const QString& composer, qsizetype scoreCount);

    void setComposer(const QString& composer, const QList<LibraryItem>& scores);
    QString composer() const { return _composer; }
    QString title() const;
    ComposerScoreList* scores() const { return _scores; }

private:
    QString _composer;
    FadingLabel* _title;
    ComposerScoreList* _scores;
};

} // namespace quorvel

#pragma once
// One composer in the library grid: the name in capitals with the number of scores when there
// are several, and below it a card for each score, in library order; the cards scroll inside
// the tile when they do not fit.
#include "models/library.h"

#include <QList>

#include "components/rounded_card.h"

namespace quorvel {

struct AppContext;
class FadingLabel;
class LibraryItemCard;

class LibraryComposer final : public RoundedCard {
    Q_OBJECT
public:
    LibraryComposer(AppContext& context, const QString& composer, const QList<LibraryItem>& scores,
                    QWidget* parent = nullptr);

    // "NAME " for one score, "NAME (3)" for three.
    static QString tileTitle(const QString& composer, qsizetype scoreCount);

    QString title() const;
    QList<LibraryItemCard*> cards() const { return _cards; }

private:
    FadingLabel* _title;
    QList<LibraryItemCard*> _cards;
};

} // namespace quorvel

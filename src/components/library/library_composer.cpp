/*
 * Builds a tile from a title and a scrolling column of score cards. Everything is made once in the
 * constructor from the list passed in, so a changed list of scores needs a new tile. The cards
 * belong to the scrolled list widget; _cards only refers to them.
 */
#include "components/library/library_composer.h"

#include "components/app_context.h"
#include "components/fading_label.h"
#include "components/library/library_item_card.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

QString LibraryComposer::tileTitle(const QString& composer, qsizetype scoreCount)
{
    // The space stays at the end when no count follows: "Bach" gives "BACH " for one score and
    // "BACH (3)" for three.
    QString title = composer.toUpper() + QLatin1Char(' ');
    if (scoreCount > 1)
        title += QLatin1Char('(') + QString::number(scoreCount) + QLatin1Char(')');
    return title;
}

LibraryComposer::LibraryComposer(AppContext& context, const QString& composer, const QList<LibraryItem>& scores,
                                 QWidget* parent)
    : RoundedCard(parent)
    , _title(new FadingLabel(tileTitle(composer, scores.size()), this))
{
    setObjectName(QStringLiteral("libraryComposer"));
    const ThemeData& theme = context.theme.themeData();
    setFillColor(withAlpha(theme.surface, 0.72));
    setBorderColor(withAlpha(theme.onSurface, 0.06));
    setRadius(BorderRad::small);
    _title->setObjectName(QStringLiteral("composerTitle"));
    _title->setFont(textFont(24, QFont::Light, 2));
    _title->setColor(theme.onSurface);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("composerScores"));
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(2);
    for (const LibraryItem& item : scores) {
        auto* card = new LibraryItemCard(context, item, list);
        cards->addWidget(card);
        _cards << card;
    }
    // Takes up the spare height, so a few cards stay together at the top instead of spreading out.
    cards->addStretch(1);
    auto* scroll = new QScrollArea(this);
    // The list follows the viewport's width, so cards get the width there is instead of scrolling
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns this property on; otherwise the list would cover
    // the tile's translucent fill.
    list->setAutoFillBackground(false);
    // The cards take the focus themselves; the scrolling area only follows it.
    scroll->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(16);
    layout->addWidget(_title);
    layout->addWidget(scroll, 1);
}

QString LibraryComposer::title() const
{
    return _title->text();
}

} // namespace quorvel

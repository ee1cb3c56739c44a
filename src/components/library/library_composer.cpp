/*
 * Stacks a title above a list of score cards and refills both when setComposer names another
 * composer, so that the widgets are kept while their content changes.
 */
#include "components/library/library_composer.h"

#include "components/app_context.h"
#include "components/fading_label.h"
#include "components/library/composer_score_list.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QVBoxLayout>

namespace quorvel {

QString LibraryComposer::tileTitle(const QString& composer, qsizetype scoreCount)
{
    QString title = composer.toUpper() + QLatin1Char(' ');
    // An empty list is treated like a single score: no number follows the name.
    if (scoreCount > 1)
        title += QLatin1Char('(') + QString::number(scoreCount) + QLatin1Char(')');
    return title;
}

LibraryComposer::LibraryComposer(AppContext& context, QWidget* parent)
    : RoundedCard(parent)
    , _title(new FadingLabel(QString(), this))
    , _scores(new ComposerScoreList(context, this))
{
    setObjectName(QStringLiteral("libraryComposer"));
    const ThemeData& theme = context.theme.themeData();
    setFillColor(withAlpha(theme.surface, 0.72));
    setBorderColor(withAlpha(theme.onSurface, 0.06));
    setRadius(BorderRad::small);
    _title->setObjectName(QStringLiteral("composerTitle"));
    _title->setFont(textFont(24, QFont::Light, 2));
    _title->setColor(theme.onSurface);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(16);
    layout->addWidget(_title);
    // The stretch gives the list the height that the title leaves over.
    layout->addWidget(_scores, 1);
}

void LibraryComposer::setComposer(const QString& composer, const QList<LibraryItem>& scores)
{
    _composer = composer;
    // The count comes from the same list that fills the cards below, so the two agree.
    _title->setText(tileTitle(composer, scores.size()));
    // Assistive technology gets the name as it was passed, without the title's capitals, trailing
    // space or count.
    _scores->setAccessibleName(composer);
    _scores->setScores(scores);
}

QString LibraryComposer::title() const
{
    return _title->text();
}

} // namespace quorvel

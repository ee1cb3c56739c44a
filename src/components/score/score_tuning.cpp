/*
 * Links a tuning list to the open score in both directions. A choice is written to the tuning
 * provider under the score's id, and a change of either the tuning or the score provider reads the
 * values back through _refresh, so the list follows changes made elsewhere.
 */
#include "components/score/score_tuning.h"

#include "components/app_context.h"
#include "components/tuning_list.h"
#include "providers/score_provider.h"
#include "providers/tuning_provider.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvel {

ScoreTuning::ScoreTuning(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _list(new TuningList(context.theme, TuningList::Entries::followAndTunings, this))
{
    setObjectName(QStringLiteral("scoreTuning"));
    auto* caption = new QLabel(QStringLiteral("Tuning"), this);
    caption->setFont(textFont(13, QFont::Medium));
    caption->setBuddy(_list);
    _list->setObjectName(QStringLiteral("scoreTuningList"));
    _list->setAccessibleName(QStringLiteral("Orchestra tuning of this score"));
    _list->setMinimumHeight(32);
    _list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(caption);
    row->addWidget(_list);

    connect(_list, &TuningList::tuningChosen, this, [this](std::optional<Tuning> tuning) {
        // The id is looked up when the choice is made, not when the row is built, so it belongs to
        // the score open at that moment.
        _context.tuning.setScoreTuning(_scoreId(), tuning);
    });
    connect(&_context.tuning, &TuningProvider::changed, this, &ScoreTuning::_refresh);
    connect(&_context.score, &ScoreProvider::changed, this, &ScoreTuning::_refresh);
    _refresh();
}

QString ScoreTuning::_scoreId() const
{
    // An empty id stands for no open score; _refresh disables the list in that case.
    return _context.score.currentScoreId().value_or(QString());
}

void ScoreTuning::_refresh()
{
    const QString scoreId = _scoreId();
    _context.tuning.follow(scoreId);
    _list->showTuning(_context.tuning.scoreTuning(scoreId), _context.tuning.global());
    _list->setEnabled(!scoreId.isEmpty());
}

} // namespace quorvel

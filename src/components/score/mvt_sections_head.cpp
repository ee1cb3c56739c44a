/*
 * Builds the two heading columns once, then only the state label changes. Each change of the score
 * provider runs _refresh(), which sets both the label's text and whether it is shown. stateText()
 * reads the answer back from the label, so no separate state is kept.
 */
#include "components/score/mvt_sections_head.h"

#include "components/accessibility.h"
#include "components/app_context.h"
#include "components/score/two_columns.h"
#include "components/separator_line.h"
#include "providers/score_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// A letter-spaced heading, named in plain words for assistive technology.
QLabel* heading(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(textFont(20, QFont::Light, 1));
    label->setStyleSheet(QStringLiteral("color: white;"));
    markAsHeading(label, name);
    return label;
}

// Stacks a widget over a separator line. Adding `top` to the layout makes the holder its parent,
// so the parent it was created with is only temporary.
QWidget* column(QWidget* top, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(new SeparatorLine(16, holder));
    return holder;
}

} // namespace

MvtSectionsHead::MvtSectionsHead(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _state(new QLabel(this))
{
    setObjectName(QStringLiteral("mvtSectionsHead"));
    _state->setObjectName(QStringLiteral("scoreStateText"));
    _state->setFont(textFont(14, QFont::Medium));
    _state->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(redColor.lighter(150))));

    auto* sectionsRow = new QWidget(this);
    auto* row = new QHBoxLayout(sectionsRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(heading(QStringLiteral("S E C T I O N S"), QStringLiteral("Sections"), sectionsRow));
    // The stretch takes the spare width and pushes the state text to the far end.
    row->addStretch(1);
    row->addWidget(_state);

    new TwoColumns(column(heading(QStringLiteral("M O V E M E N T S"), QStringLiteral("Movements"), this), this),
                   column(sectionsRow, this), this);
    connect(&context.score, &ScoreProvider::changed, this, &MvtSectionsHead::_refresh);
    // Sets the label's first state, since the signal reports only later changes.
    _refresh();
}

QString MvtSectionsHead::stateText() const
{
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // the window is not yet on screen, and the text would then read as empty.
    return _state->isHidden() ? QString() : _state->text();
}

void MvtSectionsHead::_refresh()
{
    const ScoreProvider& score = _context.score;
    // With no current score there is nothing to update, so the label stays hidden.
    const bool shown = !score.scoreIsUptoDate() && score.currentScore();
    // The text is set even when the label is about to be hidden, which is why stateText() checks
    // for that first.
    _state->setText(score.isLoading() ? QStringLiteral("Updating...") : QStringLiteral("Update available"));
    _state->setVisible(shown);
}

} // namespace quorvel

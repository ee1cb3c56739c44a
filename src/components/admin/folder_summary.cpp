/*
 * Shows the authoring state as five labelled lines in a two-column grid. The constructor creates
 * the empty lines and showState() fills them by position, so the order of the cells and the order
 * of the texts have to stay in step. Lines too long for their column are shortened while painting,
 * which leaves the stored text whole.
 */
#include "components/admin/folder_summary.h"

#include "actions/authoring_state.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace quorvel {

namespace {

// A line that shortens itself in the middle when it does not fit (long folder paths), keeping
// the whole text for selection, the tooltip and assistive technology.
class ElidingLine final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Text that fits goes through QLabel, which also draws the selection; the shortened form
        // is drawn by hand below.
        if (fontMetrics().horizontalAdvance(text()) <= contentsRect().width()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width()));
    }
};

} // namespace

FolderSummary::FolderSummary(const ThemeProvider& theme, QWidget* parent)
    : RoundedCard(parent)
{
    setObjectName(QStringLiteral("folderSummary"));
    const ThemeData& data = theme.themeData();
    setFillColor(withAlpha(data.onSurface, 0.05));
    setBorderColor(withAlpha(data.onSurface, 0.10));
    setRadius(BorderRad::small);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setHorizontalSpacing(40);
    layout->setVerticalSpacing(6);
    // Score, movement and counts on the left; the longer folder path and score id on the right.
    const QList<QPoint> cells { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 0, 2 }, { 1, 1 } };
    // A cell is a column and a row, in that order: { 0, 2 } is the left column of the third row.
    // That is why y comes before x in addWidget(), which expects the row first.
    for (const QPoint& cell : cells) {
        auto* line = new ElidingLine;
        line->setFont(textFont(14));
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, data.listSelected);
        line->setPalette(palette);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->setMinimumWidth(0);
        // With the usual policy a long path would ask for its full width and push the card wider.
        // Ignoring the hint leaves the column widths to the stretch factors.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(line, cell.y(), cell.x());
        _lines.append(line);
    }
    // The left column gets two fifths and the right three. On a card 540 wide, margins and spacing
    // take 80, and the remaining 460 splits into about 184 and 276.
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
}

void FolderSummary::showState(const AuthoringState& state)
{
    // Same order as the cells in the constructor, one text for each line. A missing value becomes
    // an empty string, so its label stays visible with nothing after it.
    const QStringList texts {
        QStringLiteral("Score Name: ") + state.scoreName().value_or(QString()),
        QStringLiteral("Movement Index: ") + state.movementIndex().value_or(QString()),
        QStringLiteral("Selected folder: ") + state.selectedFolderPath().value_or(QString()),
        QStringLiteral("Images found: %1, sections: %2").arg(state.imagesFound()).arg(state.sectionInfos().size()),
        QStringLiteral("selected score ID:  ") + state.selectedScoreId().value_or(QString()),
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QLabel* line = _lines[i];
        line->setText(texts[i]);
        line->setToolTip(texts[i]);
        line->setAccessibleName(texts[i]);
    }
}

// Gives the full texts, even for lines that are painted shortened.
QStringList FolderSummary::lines() const
{
    QStringList texts;
    for (const QLabel* line : _lines)
        texts << line->text();
    return texts;
}

} // namespace quorvel

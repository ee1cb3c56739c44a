/*
 * Shows sections as cards in a list view, with a delegate doing the measuring and painting.
 * setSections() turns each section into an item that carries its data three ways: the display
 * text, the detail lines under Qt::UserRole and a spoken version for assistive technology. The
 * delegate takes the title from the first and the lines from the second. Its height calculation
 * and its painting use the same measurements and have to be changed together.
 */
#include "components/admin/section_info_list.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace quorvel {

namespace {

constexpr int titlePixels = 16;
constexpr int linePixels = 13;
constexpr int lineHeight = 20;
constexpr int padding = 14;

// Paints an entry as a card: the key in white, then its lines in grey; the image line is
// elided in the middle so that the file name stays readable.
class SectionCardDelegate final : public QStyledItemDelegate {
public:
    explicit SectionCardDelegate(const ThemeProvider& theme, QObject* parent)
        : QStyledItemDelegate(parent)
        , _theme(theme)
    {
    }

    // Four detail lines give 14 * 2 + 24 + 4 * 20 + 8 = 140 pixels. In paint() the content then
    // starts 14 pixels down, the title ends at 38, and the lines run from 42 to 122, which is just
    // where the inner area ends.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int lines = int(index.data(Qt::UserRole).toStringList().size());
        return { option.rect.width(), padding * 2 + 24 + lines * lineHeight + 8 };
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ThemeData& theme = _theme.themeData();
        // The view uses one painter for all its rows, so the pen, font and render hints set here
        // must not leak into the next one.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(option.rect).adjusted(4, 4, -4, -4);
        const bool selected = option.state & QStyle::State_Selected;
        // The focus outline also needs an active window, so it goes away while the user works in
        // another one.
        const bool focused = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active);
        painter->setBrush(selected ? withAlpha(theme.highlight, 0.35) : withAlpha(theme.onSurface, 0.05));
        painter->setPen(focused ? QPen(theme.highlight.lighter(220), 1.5) : QPen(withAlpha(theme.onSurface, 0.10), 1));
        painter->drawRoundedRect(card, 12, 12);

        const QRect inner = card.toRect().adjusted(padding, padding - 4, -padding, -padding);
        painter->setPen(theme.onSurface);
        painter->setFont(textFont(titlePixels, QFont::Medium));
        // The display text holds the title and all the detail lines; the part before the first
        // line break is the title.
        painter->drawText(QRect(inner.left(), inner.top(), inner.width(), 24), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString().section(u'\n', 0, 0));
        painter->setFont(textFont(linePixels));
        painter->setPen(theme.titleText);
        // The title's 24 pixels and a gap of 4.
        int y = inner.top() + 28;
        for (const QString& line : index.data(Qt::UserRole).toStringList()) {
            const QString shown = painter->fontMetrics().elidedText(line, Qt::ElideMiddle, inner.width());
            painter->drawText(QRect(inner.left(), y, inner.width(), lineHeight), Qt::AlignVCenter | Qt::AlignLeft, shown);
            y += lineHeight;
        }
        painter->restore();
    }

private:
    const ThemeProvider& _theme;
};

} // namespace

SectionInfoList::SectionInfoList(const ThemeProvider& theme, QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("sectionInfoList"));
    setAccessibleName(QStringLiteral("Sections found"));
    // The view does not take ownership of a delegate, so the list is passed as its parent to have
    // it deleted along with the list.
    setItemDelegate(new SectionCardDelegate(theme, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Card heights follow from the number of lines, so the view has to ask for each item's size.
    setUniformItemSizes(false);
    setSpacing(2);
    const ThemeData& data = theme.themeData();
    setStyleSheet(QStringLiteral("#sectionInfoList { background: %1; border: 1px solid %2; border-radius: 16px;"
                                 " padding: 8px; outline: none; }"
                                 " #sectionInfoList:focus { border: 1px solid %3; }")
                      .arg(cssColor(withAlpha(data.onSurface, 0.02)), cssColor(withAlpha(data.onSurface, 0.14)),
                           cssColor(data.highlight.lighter(220))));
}

// Both the visible card and the spoken text are built from these lines, so a line added here
// appears in both, and the card grows by 20 pixels.
QStringList SectionInfoList::detailLines(const SectionInfo& info)
{
    return {
        QStringLiteral("Tempo Range: %1 - %2").arg(info.minTempo).arg(info.maxTempo),
        QStringLiteral("Step: %1").arg(info.step),
        QStringLiteral("Movement Index: %1").arg(info.movementIndex),
        QStringLiteral("Image: %1").arg(info.sectionImage),
    };
}

void SectionInfoList::setSections(const QList<SectionInfo>& sections)
{
    // Rebuilt only when the sections changed, so that the selection and scroll position stay.
    if (sections == _shown && count() == sections.size())
        return;
    // Remembered for the comparison above. That one checks count() as well, since the inherited
    // clear() can empty the list without touching this copy.
    _shown = sections;
    clear();
    for (const SectionInfo& info : sections) {
        const QStringList lines = detailLines(info);
        // The item's text is what assistive technology reads: the title and every line.
        auto* item = new QListWidgetItem(info.name + u'\n' + lines.join(u'\n'), this);
        item->setData(Qt::UserRole, lines);
        // Full stops in place of line breaks separate the parts when read aloud, as in "name.
        // Tempo Range: 60 - 80. Step: 5".
        item->setData(Qt::AccessibleTextRole, info.name + QStringLiteral(". ") + lines.join(QStringLiteral(". ")));
    }
}

} // namespace quorvel

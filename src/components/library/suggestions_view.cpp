/*
 * Shows one of three stacked pages, a prompt, a no-matches message or the list of matches, and
 * reports the picked match through chosen. setSuggestions brings in the data: it fills the model,
 * writes the caption and selects the page. No separate flag records the state; showing() reads it
 * back from the stack, and the message, the focus, the current match and the size hint follow from
 * that. Clicks, activation and chooseRow meet in _choose, which passes entries on and drops header
 * rows.
 */
#include "components/library/suggestions_view.h"

#include "components/accessibility.h"
#include "components/icon_button.h"
#include "components/library/suggestion_delegate.h"
#include "components/library/suggestion_model.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The crossed-out magnifier beside the "No scores found" text: painted, so that it is not a
// text that assistive technology would read out.
class GlyphIcon final : public QWidget {
public:
    GlyphIcon(char16_t glyph, int pixels, const QColor& color, QWidget* parent)
        : QWidget(parent), _glyph(glyph), _pixels(pixels), _color(color)
    {
        // The square is 8 pixels larger than the font size, so a 28-pixel glyph gets a 36-pixel
        // box.
        setFixedSize(pixels + 8, pixels + 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        markDecorative(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(_color);
        painter.setFont(iconFont(_pixels));
        painter.drawText(rect(), Qt::AlignCenter, iconText(_glyph));
    }

private:
    char16_t _glyph;
    int _pixels;
    QColor _color;
};

} // namespace

SuggestionsView::SuggestionsView(const ThemeProvider& theme, QWidget* parent)
    : QWidget(parent)
    , _close(new IconButton(theme, Icons::close, QStringLiteral("Close search"), this))
    , _header(new QWidget(this))
    , _caption(new QLabel(_header))
    , _typeToSearch(new QLabel(QStringLiteral("Type to search..."), this))
    , _noMatches(new QWidget(this))
    , _noMatchesText(new QLabel(_noMatches))
    , _list(new QListView(this))
    , _model(new SuggestionModel(this))
{
    setObjectName(QStringLiteral("suggestionsView"));
    const QColor grey(0x9E, 0x9E, 0x9E);
    _close->setObjectName(QStringLiteral("closeSearch"));
    _close->setIconSize(20);
    connect(_close, &QAbstractButton::clicked, this, &SuggestionsView::closeRequested);

    _typeToSearch->setObjectName(QStringLiteral("typeToSearch"));
    _typeToSearch->setFont(textFont(16));
    _typeToSearch->setStyleSheet(QStringLiteral("color: %1;").arg(grey.name()));
    _typeToSearch->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _typeToSearch->setContentsMargins(20, 4, 20, 16);

    _noMatchesText->setObjectName(QStringLiteral("noMatchesText"));
    _noMatchesText->setFont(textFont(16));
    _noMatchesText->setStyleSheet(QStringLiteral("color: %1;").arg(grey.name()));
    _noMatchesText->setWordWrap(true);
    // The message repeats what the user typed. As plain text, a query such as <b> is shown
    // literally instead of being taken for markup.
    _noMatchesText->setTextFormat(Qt::PlainText);
    auto* noMatchesLayout = new QHBoxLayout(_noMatches);
    noMatchesLayout->setContentsMargins(20, 4, 20, 16);
    noMatchesLayout->setSpacing(12);
    noMatchesLayout->addWidget(new GlyphIcon(Icons::searchOff, 28, grey, _noMatches), 0, Qt::AlignTop);
    noMatchesLayout->addWidget(_noMatchesText, 1);

    _list->setObjectName(QStringLiteral("suggestionList"));
    _list->setAccessibleName(QStringLiteral("Matching scores"));
    _list->setModel(_model);
    // setItemDelegate does not take ownership, so the list is made the delegate's parent to have
    // it deleted with the list.
    _list->setItemDelegate(new SuggestionDelegate(theme, _list));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Headers and entries have separate heights, so the list must not measure one row and reuse
    // its size for the rest.
    _list->setUniformItemSizes(false);
    // Thousands of matches are laid out a hundred at a time, the first hundred at once and the
    // rest as the loop comes round, so that a keystroke waits only for what is seen.
    _list->setLayoutMode(QListView::Batched);
    _list->setBatchSize(100);
    _list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    _list->viewport()->setAutoFillBackground(false);
    _list->setCursor(Qt::PointingHandCursor);
    connect(_list, &QListView::clicked, this, &SuggestionsView::_choose);
    connect(_list, &QListView::activated, this, &SuggestionsView::_choose);

    auto* pages = new QWidget(this);
    _pages = new QStackedLayout(pages);
    _pages->addWidget(_typeToSearch);
    _pages->addWidget(_noMatches);
    _pages->addWidget(_list);

    _caption->setObjectName(QStringLiteral("suggestionsCaption"));
    _caption->setFont(textFont(12, QFont::Medium, 1));
    _caption->setStyleSheet(QStringLiteral("color: %1;").arg(grey.name()));
    // Members are initialised in declaration order, so the button was created before the header
    // existed and began as a child of the view. Under the header, setHeaderVisible hides it along
    // with the caption.
    _close->setParent(_header);
    auto* top = new QHBoxLayout(_header);
    top->setContentsMargins(20, 4, 8, 0);
    top->addWidget(_caption);
    top->addStretch(1);
    top->addWidget(_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(_header);
    layout->addWidget(pages, 1);
    // Has to come after the stack is built and filled, because setSuggestions switches its page.
    setSuggestions({});
}

void SuggestionsView::setSuggestions(const SearchSuggestions& suggestions)
{
    _model->setSuggestions(suggestions);
    qsizetype count = 0;
    for (const SuggestionGroup& group : suggestions.groups)
        count += group.items.size();
    // Counts entries and not header rows: groups of 2 and 3 matches give "5 scores", a single
    // match "1 score", and none an empty caption.
    _caption->setText(count == 0 ? QString() : count == 1 ? QStringLiteral("1 score") : QStringLiteral("%1 scores").arg(count));
    if (!suggestions.hasQuery()) {
        _pages->setCurrentWidget(_typeToSearch);
    } else if (suggestions.isEmpty()) {
        _noMatchesText->setText(QStringLiteral("No scores found for \"") + suggestions.query
                                + QStringLiteral("\". Scores are updated regularly - please check back later."));
        _pages->setCurrentWidget(_noMatches);
    } else {
        _pages->setCurrentWidget(_list);
        // A new result starts at its first row, wherever the previous one had been scrolled to.
        _list->scrollToTop();
    }
    // sizeHint depends on the page and the rows, both of which may just have changed, so the
    // parent layout has to ask again.
    updateGeometry();
}

SuggestionsView::Showing SuggestionsView::showing() const
{
    if (_pages->currentWidget() == _typeToSearch)
        return Showing::typeToSearch;
    if (_pages->currentWidget() == _noMatches)
        return Showing::noMatches;
    return Showing::matches;
}

QString SuggestionsView::messageText() const
{
    switch (showing()) {
    case Showing::typeToSearch:
        return _typeToSearch->text();
    case Showing::noMatches:
        return _noMatchesText->text();
    case Showing::matches:
        break;
    }
    return {};
}

QString SuggestionsView::caption() const
{
    return _caption->text();
}

void SuggestionsView::setHeaderVisible(bool visible)
{
    _header->setVisible(visible);
}

void SuggestionsView::setOpaqueBackground(const QColor& color)
{
    // The Window colour is only painted once autoFillBackground is on, so both are set. It shows
    // through behind the matches because the list and its viewport are transparent.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
}

bool SuggestionsView::focusFirstMatch()
{
    const int first = _model->firstEntryRow();
    if (showing() != Showing::matches || first < 0)
        return false;
    // Made current before the focus moves, so the list already has a match to act on when keys
    // reach it.
    _list->setCurrentIndex(_model->index(first));
    _list->setFocus(Qt::TabFocusReason);
    return true;
}

int SuggestionsView::currentMatchRow() const
{
    if (showing() != Showing::matches)
        return -1;
    const QModelIndex current = _list->currentIndex();
    // With no current row, or a header as the current one, the answer falls back to the first
    // entry.
    if (current.isValid() && !_model->row(current.row()).header)
        return current.row();
    return _model->firstEntryRow();
}

// Rows out of range are ignored, so the -1 that currentMatchRow returns for no match can be passed
// straight in; a header row is dropped by _choose.
void SuggestionsView::chooseRow(int row)
{
    if (row >= 0 && row < _model->rowCount())
        _choose(_model->index(row));
}

void SuggestionsView::_choose(const QModelIndex& index)
{
    if (!index.isValid() || _model->row(index.row()).header)
        return;
    // The item is passed by reference into the model's rows, so a receiver that keeps it needs its
    // own copy.
    emit chosen(_model->row(index.row()).item);
}

QSize SuggestionsView::sizeHint() const
{
    int body = 0;
    switch (showing()) {
    case Showing::typeToSearch:
        body = _typeToSearch->sizeHint().height();
        break;
    case Showing::noMatches:
        body = 72;
        break;
    case Showing::matches:
        for (int i = 0; i < _model->rowCount(); ++i) {
            body += _model->row(i).header ? SuggestionDelegate::headerHeight : SuggestionDelegate::entryHeight;
            // Stops adding once the sum passes 2000 pixels, so a result of thousands of rows is
            // not walked in full for each hint. The sum can exceed 2000 by part of the last row
            // added.
            if (body > 2000)
                break;
        }
        break;
    }
    // The 4 is the header's top margin and the 8 the bottom margin of the outer layout; a hidden
    // header adds nothing.
    return { 420, (_header->isHidden() ? 0 : _close->sizeHint().height() + 4) + body + 8 };
}

} // namespace quorvel

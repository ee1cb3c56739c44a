#pragma once
// The search view's content: a close button (a cross), and below it either "Type to search..."
// while nothing is typed, the "No scores found" message with a crossed-out magnifier, or the
// matches grouped under composer bands with every occurrence of the query in bold white.
// Choosing a match (click, or Enter on the current one) reports it; the arrow keys move through
// the matches, skipping the bands.
#include "components/library/search_matching.h"

#include <QWidget>

class QLabel;
class QListView;
class QModelIndex;
class QStackedLayout;

namespace quorvel {

class IconButton;
class SuggestionModel;
class ThemeProvider;

class SuggestionsView final : public QWidget {
    Q_OBJECT
public:
    explicit SuggestionsView(const ThemeProvider& theme, QWidget* parent = nullptr);

    void setSuggestions(const SearchSuggestions& suggestions);

    enum class Showing { typeToSearch, noMatches, matches };
    Showing showing() const;
    QString messageText() const;
    QListView* list() const { return _list; }
    SuggestionModel* model() const { return _model; }
    IconButton* closeButton() const { return _close; }
    // "2 scores" above the matches; "" otherwise.
    QString caption() const;
    // The row with the caption and the close button (the dialog shows its own).
    void setHeaderVisible(bool visible);
    // Paints its whole box in `color`, so that its updates stop at its own edges.
    void setOpaqueBackground(const QColor& color);
    // Makes the first match current and gives the list the focus; false when there is none.
    bool focusFirstMatch();
    // The match that Enter would choose: the current one, else the first; -1 when none.
    int currentMatchRow() const;
    void chooseRow(int row);

    QSize sizeHint() const override;

signals:
    void chosen(const LibraryItem& item);
    void closeRequested();

private:
    void _choose(const QModelIndex& index);

    IconButton* _close;
    QWidget* _header;
    QLabel* _caption;
    QStackedLayout* _pages;
    QLabel* _typeToSearch;
    QWidget* _noMatches;
    QLabel* _noMatchesText;
    QListView* _list;
    SuggestionModel* _model;
};

} // namespace quorvel

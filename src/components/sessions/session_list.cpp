/*
 * Shows the saved sessions as one of three stacked pages: a spinner, an empty view or a scrolling
 * column of entries. showSessions takes the whole list, but entry widgets are made a page at a
 * time, so the entries on show are the first part of the stored sessions and "Show more" extends
 * them. Presses in an entry leave as signals carrying its session; the list itself loads and
 * deletes nothing. Its size hint depends on the current page, so showSessions and showMore call
 * updateGeometry after changing the content.
 */
#include "components/sessions/session_list.h"

#include "components/filled_button.h"
#include "components/icon_button.h"
#include "components/progress_ring.h"
#include "components/separator_line.h"
#include "components/sessions/session_list_entry.h"
#include "providers/theme_provider.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// These are indexes into the stack, so they must match the order in which the constructor adds the
// pages.
enum Page { loadingPage = 0, emptyPage = 1, listPage = 2 };

// Plain text keeps Qt from reading the text as markup. The HexArgb form carries the transparency
// into the style sheet: white at alpha 190 becomes #beffffff.
QLabel* plainLabel(const QString& text, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textFont(size));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    return label;
}

} // namespace

// The widgets made here without a parent get one when they are added to the stacked layout or set
// as the scroll area's widget.
SessionList::SessionList(const ThemeProvider& theme, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
    , _pages(new QStackedLayout(this))
    , _spinner(new ProgressRing(theme))
    , _scroll(new QScrollArea)
    , _column(new QWidget)
    , _columnLayout(new QVBoxLayout(_column))
{
    setObjectName(QStringLiteral("sessionList"));
    _spinner->setObjectName(QStringLiteral("sessionListSpinner"));
    _spinner->setDiameter(32);
    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(_spinner, 0, Qt::AlignCenter);

    _empty = _buildEmptyView();

    _columnLayout->setContentsMargins(0, 0, 6, 0);
    _columnLayout->setSpacing(8);
    _showMore = new FilledButton(QStringLiteral("Show more sessions"), theme.themeData().highlight, Icons::expandMore, _column);
    _showMore->setObjectName(QStringLiteral("showMoreSessionsButton"));
    _showMore->hide();
    connect(_showMore, &QAbstractButton::clicked, this, &SessionList::showMore);
    // The button and the stretch stay the column's last two items: _addEntries finds its insertion
    // point by counting back two from the end.
    _columnLayout->addWidget(_showMore, 0, Qt::AlignHCenter);
    _columnLayout->addStretch(1);
    _scroll->setObjectName(QStringLiteral("sessionListScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setWidget(_column);
    // Has to follow setWidget, which switches the widget's background filling on; before it, this
    // line would have no effect.
    _column->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);

    _pages->addWidget(loading);
    _pages->addWidget(_empty);
    _pages->addWidget(_scroll);
    showLoading();
}

QWidget* SessionList::_buildEmptyView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("noSessions"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    QLabel* none = plainLabel(QStringLiteral("No saved sessions"), 18, Qt::white, view);
    none->setObjectName(QStringLiteral("noSavedSessions"));
    layout->addStretch(1);
    layout->addWidget(none, 0, Qt::AlignHCenter);

    // A block of its own, so that showSessions can hide the steps and the button together when the
    // playlist is not empty.
    _stepsBlock = new QWidget(view);
    auto* steps = new QVBoxLayout(_stepsBlock);
    steps->setContentsMargins(0, 16, 0, 0);
    steps->setSpacing(8);
    for (const QString& text : { QStringLiteral("1. Select a score from the library"),
                                 QStringLiteral("2. Add movement/movements to the playlist"),
                                 QStringLiteral("3. Press Start Session") }) {
        QLabel* step = plainLabel(text, 15, atAlpha(KitColors::white, 190), _stepsBlock);
        _steps << step;
        steps->addWidget(step, 0, Qt::AlignHCenter);
    }
    auto* line = new SeparatorLine(32, _stepsBlock);
    line->setFixedWidth(300);
    steps->addWidget(line, 0, Qt::AlignHCenter);
    _backToLibrary = new FilledButton(QStringLiteral("back to Library"), _theme.themeData().highlight, Icons::arrowBack,
                                      _stepsBlock);
    _backToLibrary->setObjectName(QStringLiteral("backToLibraryButton"));
    steps->addWidget(_backToLibrary, 0, Qt::AlignHCenter);
    connect(_backToLibrary, &QAbstractButton::clicked, this, &SessionList::backToLibraryRequested);
    layout->addWidget(_stepsBlock);
    layout->addStretch(1);
    return view;
}

void SessionList::showLoading()
{
    // Only turns the page: the old entries stay in the hidden column until showSessions replaces
    // them.
    _pages->setCurrentIndex(loadingPage);
}

bool SessionList::isLoading() const
{
    return _pages->currentIndex() == loadingPage;
}

void SessionList::showSessions(const QList<UserSession>& sessions, bool playlistEmpty)
{
    // A keyboard user keeps their place: the focus goes to the entry that took the removed
    // one's place, or to the list's last.
    int focusedRow = -1;
    // Must run before the entries are hidden, because hiding a widget takes the focus from it. The
    // row stays -1 when the focus is outside the entries.
    for (qsizetype row = 0; row < _entries.size(); ++row) {
        if (_entries[row]->isAncestorOf(QApplication::focusWidget()))
            focusedRow = int(row);
    }
    // Later, not now: the press that asked for this may still be running in an entry.
    for (SessionListEntry* entry : std::as_const(_entries)) {
        // Hidden and taken out of the layout at once, since deletion waits for the event loop and
        // the old entries would otherwise share the column with the new ones.
        entry->hide();
        _columnLayout->removeWidget(entry);
        entry->deleteLater();
    }
    // Has to come before _addEntries, which goes on from the current number of entries.
    _entries.clear();
    _sessions = sessions;
    _showMore->hide();
    if (sessions.isEmpty()) {
        _stepsBlock->setVisible(playlistEmpty);
        _pages->setCurrentIndex(emptyPage);
        updateGeometry();
        return;
    }
    // As many as were shown before (a deletion keeps the place), at least one page.
    _addEntries(std::max<qsizetype>(pageSize, focusedRow + 1));
    _pages->setCurrentIndex(listPage);
    updateGeometry();
    // With the focus on row 2 of three and one session deleted, min(2, 1) picks row 1. There is at
    // least one entry here, as an empty list has already returned.
    if (focusedRow >= 0)
        _entries.value(std::min<int>(focusedRow, int(_entries.size()) - 1))->deleteButton()->setFocus(Qt::OtherFocusReason);
}

// Adds up to `count` entries after those present and stops at the end of the sessions: with 12
// sessions, 10 entries and a count of 10, the end is min(12, 20) = 12, so two are added and the
// button is hidden.
void SessionList::_addEntries(qsizetype count)
{
    const qsizetype end = std::min(_sessions.size(), _entries.size() + count);
    for (qsizetype row = _entries.size(); row < end; ++row) {
        const UserSession& session = _sessions[row];
        auto* entry = new SessionListEntry(_theme, session, _column);
        // The lambdas hold their own copy of the session, so a press still carries the right one
        // if `_sessions` is replaced.
        connect(entry, &SessionListEntry::loadRequested, this, [this, session] { emit loadRequested(session); });
        connect(entry, &SessionListEntry::deleteRequested, this, [this, session] { emit deleteRequested(session); });
        // Above the "Show more" button and the stretch.
        _columnLayout->insertWidget(_columnLayout->count() - 2, entry);
        _entries << entry;
    }
    const qsizetype left = _sessions.size() - _entries.size();
    _showMore->setVisible(left > 0);
    const QString label = QStringLiteral("Show more sessions (%1 more)").arg(left);
    _showMore->setText(label);
    _showMore->setAccessibleName(label);
}

void SessionList::showMore()
{
    // Taken before adding, this is the row of the first new entry. If nothing was added, the check
    // below fails and the focus stays where it is.
    const qsizetype first = _entries.size();
    _addEntries(pageSize);
    updateGeometry();
    // The keyboard goes on where the new entries begin.
    if (first < _entries.size())
        _entries[first]->loadButton()->setFocus(Qt::OtherFocusReason);
}

QSize SessionList::sizeHint() const
{
    constexpr int width = 400;
    switch (_pages->currentIndex()) {
    case loadingPage:
        return { width, 120 };
    case emptyPage:
        return { width, _empty->sizeHint().height() };
    default:
        // The column's full height is asked for, not the scroll area's own hint, so the list
        // scrolls only when it is given less room than its entries need.
        return { width, _column->sizeHint().height() + 4 };
    }
}

QStringList SessionList::emptyTexts() const
{
    QStringList texts;
    if (_pages->currentIndex() != emptyPage)
        return texts;
    texts << QStringLiteral("No saved sessions");
    // Asks about visibility relative to the empty view, so the answer holds even while the window
    // itself is not on screen.
    if (_stepsBlock->isVisibleTo(_empty)) {
        for (const QLabel* step : _steps)
            texts << step->text();
        texts << _backToLibrary->text();
    }
    return texts;
}

} // namespace quorvel

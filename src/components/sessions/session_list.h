#pragma once
// The list of saved sessions in the sessions dialog: a spinner while the sessions are read,
// "No saved sessions" (and, with nothing in the playlist, the three steps to a first session
// and the way back to the library) when there are none, else one entry per session, newest
// first: its name and time, a chip naming its kind, "Load Session" and "Delete Session". The
// entries come a page at a time, with "Show more sessions" below the last page shown, so that
// thousands of sessions open as fast as a few.
#include "models/user_session.h"

#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace quorvel {

class FilledButton;
class ProgressRing;
class SessionListEntry;
class ThemeProvider;

class SessionList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageSize = 50;

    explicit SessionList(const ThemeProvider& theme, QWidget* parent = nullptr);

    void showLoading();
    // `playlistEmpty` adds the first steps to the empty list.
    void showSessions(const QList<UserSession>& sessions, bool playlistEmpty);

    bool isLoading() const;
    QList<SessionListEntry*> entries() const { return _entries; }
    // The texts shown while the list is empty, in reading order.
    QStringList emptyTexts() const;
    FilledButton* backToLibraryButton() const { return _backToLibrary; }
    // Below the entries while sessions are left to show; hidden otherwise.
    FilledButton* showMoreButton() const { return _showMore; }
    // Adds the next page of entries.
    void showMore();

    // The height of what is shown, so that a dialog holding the list is no taller than needed.
    QSize sizeHint() const override;

signals:
    void loadRequested(const UserSession& session);
    void deleteRequested(const UserSession& session);
    void backToLibraryRequested();

private:
    QWidget* _buildEmptyView();
    void _addEntries(qsizetype count);

    const ThemeProvider& _theme;
    QStackedLayout* _pages;
    ProgressRing* _spinner;
    QWidget* _empty;
    QList<QLabel*> _steps;
    QWidget* _stepsBlock;
    FilledButton* _backToLibrary;
    QScrollArea* _scroll;
    QWidget* _column;
    QVBoxLayout* _columnLayout;
    QList<SessionListEntry*> _entries;
    QList<UserSession> _sessions;
    FilledButton* _showMore;
};

} // namespace quorvel

#pragma once
// The preferences: one window beside the main one, its topics listed on the left and the chosen
// topic's page on the right. Every change takes effect and is stored as it is made, so the
// window has only "Close". One at a time: opening it again brings the open one forward.
#include <QDialog>
#include <QList>

class QStackedWidget;

namespace quorvel {

struct AppContext;
class FilledButton;
class PreferencesPage;

class PreferencesDialog final : public QDialog {
    Q_OBJECT
public:
    PreferencesDialog(AppContext& context, QWidget* parent = nullptr);

    const QList<PreferencesPage*>& pages() const { return _pages; }
    PreferencesPage* currentPage() const;
    void showPage(int index);
    // The topic buttons, in the order of pages().
    const QList<FilledButton*>& topics() const { return _topics; }

private:
    QList<PreferencesPage*> _pages;
    QList<FilledButton*> _topics;
    QStackedWidget* _stack;
};

// Opens the preferences over `over`'s window, or brings forward the ones already open there.
PreferencesDialog* showPreferences(AppContext& context, QWidget* over);

} // namespace quorvel

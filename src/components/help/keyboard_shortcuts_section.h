#pragma once
// The help screen's table of keyboard shortcuts in four categories (Navigation, Playback
// Controls, Practice Mode, Other), in two columns 48 pixels apart when it has more than 900
// pixels of width and in one column otherwise. Each shortcut shows its keys as small key caps
// joined by "+" (keys pressed together) or by "or" (either key), and what it does. The practice
// screen's lines come from its action table with the keys and pedals bound now, and a note under
// the headline says when those keys work.
#include "actions/practice/practice_key_map.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QBoxLayout;

namespace quorvel {

struct HelpShortcut {
    // Either of these key sets; each set is pressed together.
    QList<QStringList> keys;
    QString description;
};

struct HelpShortcutCategory {
    QString title;
    char16_t icon;
    QList<HelpShortcut> shortcuts;
};

// The four categories, left column first: navigation and playback, then practice and other.
QList<HelpShortcutCategory> helpShortcutCategories(const InputBindings& bindings);
// What the note under the headline says about the practice screen's keys.
QString practiceKeysNote();

// One category: its icon in a red-framed box beside the bold title, then its shortcuts.
class ShortcutCategory final : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutCategory(const HelpShortcutCategory& category, QWidget* parent = nullptr);

    QString title() const { return _title; }

private:
    QString _title;
};

class KeyboardShortcutsSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int twoColumnsAbove = 900;

    explicit KeyboardShortcutsSection(const InputBindings& bindings, QWidget* parent = nullptr);

    int columnCount() const { return _columns; }
    // The category titles of each column, left to right.
    QList<QStringList> columnTitles() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _arrange(int columns);

    QList<ShortcutCategory*> _categories;
    QWidget* _table;
    int _columns = 0;
};

} // namespace quorvel

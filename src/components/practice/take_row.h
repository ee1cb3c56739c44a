#pragma once
// One take in the takes panel: its star, its name (renamed in place), when it was recorded, at
// which tempo and how long it is, and why it ended early if it did; and its buttons: listen
// (or stop listening), compare with the take being heard (A/B, shown only then), rename, export
// the mix, delete. The row only shows a take and says what was asked of it; the panel acts.
#include "models/take.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace quorvel {

class FadingLabel;
class IconButton;
class ThemeProvider;

class TakeRow final : public QWidget {
    Q_OBJECT
public:
    // How the row's take stands to what is heard now.
    struct Hearing {
        bool heard = false;
        // Another take of the same section is heard: this one can be compared with it.
        bool comparable = false;
        // "A" or "B" while the take is one of the pair being compared.
        QString letter;
        bool operator==(const Hearing&) const = default;
    };

    TakeRow(const ThemeProvider& theme, QWidget* parent = nullptr);

    void display(const Take& take, const Hearing& hearing);
    QString takeId() const { return _take.id; }
    const Take& take() const { return _take; }
    // "6 May 2025, 14:03 · 96 bpm · 0:19", and why it ended early.
    QString detailText() const;
    QString nameText() const;

    // The name becomes a field; Enter (or leaving it) renames, Escape keeps the name.
    void beginRename();
    bool isRenaming() const;

    IconButton* starButton() const { return _star; }
    IconButton* listenButton() const { return _listen; }
    IconButton* compareButton() const { return _compare; }
    IconButton* renameButton() const { return _rename; }
    IconButton* exportButton() const { return _export; }
    IconButton* deleteButton() const { return _delete; }
    QLineEdit* nameEdit() const { return _edit; }

signals:
    void starRequested(const QString& id, bool starred);
    void listenRequested(const QString& id);
    void stopRequested();
    void compareRequested(const QString& id);
    void renameRequested(const QString& id, const QString& name);
    void exportRequested(const QString& id);
    void deleteRequested(const QString& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _endRename(bool keep);

    const ThemeProvider& _theme;
    Take _take;
    Hearing _hearing;
    IconButton* _star;
    QLabel* _letter;
    FadingLabel* _name;
    QLineEdit* _edit;
    FadingLabel* _detail;
    IconButton* _listen;
    IconButton* _compare;
    IconButton* _rename;
    IconButton* _export;
    IconButton* _delete;
    bool _cancelling = false;
};

// m:ss of a length or a position.
QString takeClock(qint64 ms);

} // namespace quorvel

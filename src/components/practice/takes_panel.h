#pragma once
// The takes of the current section, in a panel that the practice screen slides over its right
// side (in both bodies): listening back with its balance and A/B, then one row per take, newest
// first, or what to do to make one. What a row asks for happens here: listening, comparing,
// starring and renaming through the takes holder; deleting after a question; exporting the mix
// to a file chosen through the file picker, said in the message bar when done.
#include "models/result.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorvel {

class FolderPicker;
class IconButton;
class ListenBackCard;
class PracticePresenter;
class QuestionDialog;
class Scheduler;
class TakeRow;
class TakesProvider;
class ThemeProvider;

class TakesPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 440;

    TakesPanel(const ThemeProvider& theme, PracticePresenter& practice, Scheduler& scheduler, FolderPicker& files,
               QWidget* parent = nullptr);

    QString subtitleText() const;
    QString emptyText() const;
    ListenBackCard* listenBack() const { return _card; }
    const QList<TakeRow*>& rows() const { return _rows; }
    TakeRow* row(const QString& takeId) const;
    IconButton* closeButton() const { return _close; }
    // The question of the delete asked last, while it is open.
    QuestionDialog* deleteQuestion() const;

    // The file a mix of the take would be saved as, before the person chooses.
    static QString suggestedExportPath(const QString& takeName);

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _update();
    void _rebuildRows(const QStringList& ids);
    void _connectRow(TakeRow* row);
    void _askToDelete(const QString& id);
    void _say(const QString& text, bool good);
    QCoro::Task<void> _run(QCoro::Task<Result<void>> task, QString failure);
    QCoro::Task<void> _listen(QString id);
    QCoro::Task<void> _compare(QString id);
    QCoro::Task<void> _export(QString id);

    const ThemeProvider& _theme;
    PracticePresenter& _practice;
    TakesProvider& _takes;
    FolderPicker& _files;
    QLabel* _subtitle;
    IconButton* _close;
    ListenBackCard* _card;
    QScrollArea* _scroll;
    QVBoxLayout* _list;
    QLabel* _empty;
    QList<TakeRow*> _rows;
    QPointer<QuestionDialog> _question;
};

} // namespace quorvel

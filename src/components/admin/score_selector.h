#pragma once
// The choice of the score a movement is added to: a spinner while the library loads, then a
// drop-down list of every library item ("composer - short title"), standing for its id.
#include <QWidget>

#include <optional>

class QComboBox;
class QStackedLayout;

namespace quorvel {

class LibraryProvider;
class ProgressRing;
class ThemeProvider;

class ScoreSelector final : public QWidget {
    Q_OBJECT
public:
    ScoreSelector(const ThemeProvider& theme, const LibraryProvider& library, QWidget* parent = nullptr);

    // Shows this id as chosen (nothing chosen when it is not in the list).
    void setSelectedId(const std::optional<QString>& id);
    QComboBox* comboBox() const { return _combo; }
    bool isLoading() const;

signals:
    void chosen(const QString& id);

private:
    void _update();

    const LibraryProvider& _library;
    QStackedLayout* _stack;
    ProgressRing* _ring;
    QComboBox* _combo;
    std::optional<QString> _selected;
};

} // namespace quorvel

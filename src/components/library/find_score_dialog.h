#pragma once
// The find-score dialog: the library search in a dialog 600 pixels wide, its suggestions open
// from the start; choosing a score opens it and closes the dialog, as does the view's cross or
// Escape.
#include <QDialog>

namespace quorvel {

struct AppContext;
class LibrarySearch;

class FindScoreDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int dialogWidth = 600;

    explicit FindScoreDialog(AppContext& context, QWidget* parent = nullptr);

    LibrarySearch* search() const { return _search; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppContext& _context;
    LibrarySearch* _search;
};

} // namespace quorvel

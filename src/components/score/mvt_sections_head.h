#pragma once
// The headings over the score's panels, in the panels' two columns: "M O V E M E N T S" and
// "S E C T I O N S", each over a separator line, the latter with a state text at its far end
// while the library lists a newer revision of the score: "Updating..." while the update runs,
// "Update available" before.
#include <QWidget>

class QLabel;

namespace quorvel {

struct AppContext;

class MvtSectionsHead final : public QWidget {
    Q_OBJECT
public:
    explicit MvtSectionsHead(AppContext& context, QWidget* parent = nullptr);

    // The state text; empty when none is shown.
    QString stateText() const;

private:
    void _refresh();

    AppContext& _context;
    QLabel* _state;
};

} // namespace quorvel

#pragma once
// What the library screen shows in place of the library when there is no score to list, saying
// why and offering the way out: no content service set up, or one whose address is no address
// (both lead to the preferences), a service that cannot be reached while nothing is kept on
// this computer (try again), or a service that publishes nothing yet (refresh).
#include "models/app_state.h"

#include <QWidget>

class QLabel;

namespace quorvel {

struct AppContext;
struct Settings;
class OutlinedButton;

class LibraryEmptyState final : public QWidget {
    Q_OBJECT
public:
    enum class Reason { noService, invalidAddress, unreachable, nothingPublished };
    struct Words {
        Reason reason;
        QString title;
        QString text;
        QString action;
    };
    // Why an empty library is empty, from the settings in effect and the connection.
    static Words wordsFor(const Settings& settings, AppState connection);

    explicit LibraryEmptyState(AppContext& context, QWidget* parent = nullptr);

    Reason reason() const { return _words.reason; }
    QString title() const;
    QString text() const;
    QAbstractButton* actionButton() const;

private:
    void _update();
    void _act();

    AppContext& _context;
    Words _words;
    QLabel* _title;
    QLabel* _text;
    OutlinedButton* _action;
    QWidget* _column = nullptr;
};

} // namespace quorvel

#pragma once
// The support links under the update panel while no update is offered: "Support Quorvel",
// "Feedback" and "Report a bug", one below the other.
#include <QWidget>

namespace quorvel {

class Browser;
class SocialButton;
class ThemeProvider;
struct Settings;

class AppCurrentVersion final : public QWidget {
    Q_OBJECT
public:
    AppCurrentVersion(const ThemeProvider& theme, Browser& browser, const Settings& settings, QWidget* parent = nullptr);

    QList<SocialButton*> buttons() const { return _buttons; }

private:
    QList<SocialButton*> _buttons;
};

} // namespace quorvel

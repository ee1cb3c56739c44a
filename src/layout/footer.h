#pragma once
// The tablet practice screen's support links, bottom-aligned: "Support Quorvel" (donation link)
// and "Report a bug" (bug-report chat link).
#include <QWidget>

namespace quorvel {

struct AppContext;
class SocialButton;

class Footer final : public QWidget {
    Q_OBJECT
public:
    explicit Footer(AppContext& context, QWidget* parent = nullptr);

    SocialButton* supportButton() const { return _support; }
    SocialButton* bugButton() const { return _bug; }

private:
    SocialButton* _support;
    SocialButton* _bug;
};

} // namespace quorvel

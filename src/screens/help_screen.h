#pragma once
// The help screen; for now its placeholder, titled like its navigation entry.
#include "components/placeholder_screen.h"

namespace quorvel {

struct AppContext;

class HelpScreen final : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit HelpScreen(AppContext& context, QWidget* parent = nullptr);
};

} // namespace quorvel

#pragma once
// The score screen; for now its placeholder, titled like its navigation entry.
#include "components/placeholder_screen.h"

namespace quorvel {

struct AppContext;

class ScoreScreen final : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit ScoreScreen(AppContext& context, QWidget* parent = nullptr);
};

} // namespace quorvel

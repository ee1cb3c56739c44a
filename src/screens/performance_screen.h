#pragma once
// The practice (performance) screen; for now its placeholder, titled like its navigation entry.
#include "components/placeholder_screen.h"

namespace quorvel {

struct AppContext;

class PerformanceScreen final : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit PerformanceScreen(AppContext& context, QWidget* parent = nullptr);
};

} // namespace quorvel

#pragma once
// The admin (authoring) screen; for now its placeholder, titled like its navigation entry.
#include "components/placeholder_screen.h"

namespace quorvel {

struct AppContext;

class AdminScreen final : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit AdminScreen(AppContext& context, QWidget* parent = nullptr);
};

} // namespace quorvel

#pragma once
// The library screen; for now its placeholder, titled like its navigation entry.
#include "components/placeholder_screen.h"

namespace quorvel {

struct AppContext;

class LibraryScreen final : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit LibraryScreen(AppContext& context, QWidget* parent = nullptr);
};

} // namespace quorvel

#pragma once
// The navigation panel's entry that opens the preferences dialog (also Control+Comma): drawn as
// the screens' entries are, never highlighted, since it shows no screen.
#include "layout/navigation_item.h"

namespace quorvel {

class PreferencesEntry final : public NavigationEntry {
    Q_OBJECT
public:
    explicit PreferencesEntry(QWidget* parent = nullptr);

    bool isSelected() const override { return false; }

protected:
    char16_t icon() const override;
};

} // namespace quorvel

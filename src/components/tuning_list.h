#pragma once
// A drop-down list of the orchestra's tunings, "A = 436 Hz" to "A = 446 Hz", in the program's
// look (DropDownList). With a follow entry, its first entry stands for none: a score that
// follows the tuning of the preferences, named with that tuning.
#include "components/drop_down_list.h"
#include "models/tuning.h"

#include <optional>

namespace quorvel {

class TuningList final : public DropDownList {
    Q_OBJECT
public:
    enum class Entries { tunings, followAndTunings };

    TuningList(const ThemeProvider& theme, Entries entries, QWidget* parent = nullptr);

    // Selects the tuning (none: the follow entry, which names `followed`), without telling.
    void showTuning(std::optional<Tuning> tuning, Tuning followed = {});
    // The tuning of an entry; none for the follow entry.
    std::optional<Tuning> tuningAt(int index) const;

signals:
    // The performer chose an entry.
    void tuningChosen(std::optional<Tuning> tuning);

private:
    bool _follows;
};

} // namespace quorvel

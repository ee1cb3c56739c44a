#pragma once
// One section of the score screen's section list: its name (blanks for underscores; lower case
// on the tablet layout) on the highlight colour while it is the chosen section, a "next"
// chevron after it when it has an auto-continue marker (faint while auto-continue is off), a
// loop mark before it on the practice screen while it loops (grey while performance mode ignores
// loops), the whole button faint while the section is skipped, and under the name what was
// practised of it this week with its highest clean tempo, once the score has a practice log.
#include "components/score/choice_button.h"

#include "models/section.h"

namespace quorvel {

// The name as the list shows it.
QString sectionDisplayName(const QString& name, bool tablet);

class ScoreSection final : public ChoiceButton {
    Q_OBJECT
public:
    // How the section's settings show; the list works them out, the button draws them.
    struct Marks {
        bool hasMarker = false;
        bool autoContinue = false;
        bool showLoop = false;
        bool loopIgnored = false;
        bool skipped = false;

        bool operator==(const Marks&) const = default;
    };

    ScoreSection(const ThemeProvider& theme, const Section& section, bool tablet, QWidget* parent = nullptr);

    const QString& key() const { return _key; }
    const Marks& marks() const { return _marks; }
    void setMarks(const Marks& marks);
    // The caption under the name ("22 min · 92 bpm") and the sentence a screen reader hears for
    // it; both empty for none.
    void setPractice(const QString& caption, const QString& summary);
    const QString& practiceSummary() const { return _practiceSummary; }

private:
    void _describe();

    QString _key;
    Marks _marks;
    QString _practiceSummary;
};

} // namespace quorvel

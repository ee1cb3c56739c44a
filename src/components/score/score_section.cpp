/*
 * A choice button that turns a section's settings into glyphs, opacity and a spoken description.
 * The marks and the practice figures arrive by separate setters, and each setter returns early
 * when nothing changed and otherwise rebuilds the one description from both.
 */
#include "components/score/score_section.h"

#include "components/score/score_icons.h"
#include "theme/constants.h"
#include "theme/kit_colors.h"

namespace quorvel {

// "Poco_Allegro" becomes "Poco Allegro", or "poco allegro" on the tablet. Only the display
// changes; look sections up by key.
QString sectionDisplayName(const QString& name, bool tablet)
{
    QString shown = tablet ? name.toLower() : name;
    return shown.replace(QLatin1Char('_'), QLatin1Char(' '));
}

ScoreSection::ScoreSection(const ThemeProvider& theme, const Section& section, bool tablet, QWidget* parent)
    : ChoiceButton(theme, sectionDisplayName(section.name, tablet), 12, parent)
    , _key(section.key)
{
    setObjectName(QStringLiteral("scoreSection"));
    setHeight(30);
    setRestingFill(atAlpha(KitColors::white, 18));
    // Set once, so that the first setMarks() applies whatever it is given.
    _marks.skipped = true;
    setMarks({});
}

// Each glyph is set or cleared explicitly, so that a mark from the previous state cannot remain.
void ScoreSection::setMarks(const Marks& marks)
{
    if (marks == _marks)
        return;
    _marks = marks;
    if (marks.hasMarker)
        setTrailingGlyph(Glyph { ScoreIcons::next, {}, marks.autoContinue ? 1.0 : 0.3 });
    else
        setTrailingGlyph(std::nullopt);
    if (marks.showLoop)
        setLeadingGlyph(Glyph { ScoreIcons::loop, marks.loopIgnored ? KitColors::grey700 : greenColor.lighter(150), 1.0 });
    else
        setLeadingGlyph(std::nullopt);
    setOpacity(marks.skipped ? 0.3 : 1.0);
    _describe();
}

void ScoreSection::setPractice(const QString& caption, const QString& summary)
{
    // Both texts are compared, as the summary may change while the short caption stays equal.
    if (summary == _practiceSummary && caption == this->caption())
        return;
    _practiceSummary = summary;
    setCaption(caption);
    _describe();
}

// Puts into words what is otherwise only drawn: a marker with auto-continue off on a skipped
// section gives "stops at its end, skipped".
void ScoreSection::_describe()
{
    QStringList states;
    if (_marks.hasMarker)
        states << (_marks.autoContinue ? QStringLiteral("continues into the next section")
                                       : QStringLiteral("stops at its end"));
    if (_marks.showLoop)
        states << (_marks.loopIgnored ? QStringLiteral("looped, ignored in performance mode") : QStringLiteral("looped"));
    if (_marks.skipped)
        states << QStringLiteral("skipped");
    if (!_practiceSummary.isEmpty())
        states << _practiceSummary;
    setAccessibleDescription(states.join(QStringLiteral(", ")));
}

} // namespace quorvel

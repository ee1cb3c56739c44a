/*
 * Keeps one button per section of the current movement and matches them to four providers. A score
 * change rebuilds the buttons only if the keys or names differ; playlist, navigation and practice
 * log changes just update the existing ones. _refresh sets choice and marks and then calls
 * _refreshPractice for the captions, so each path ends with both up to date.
 */
#include "components/score/score_sections.h"

#include "components/app_context.h"
#include "components/flow_layout.h"
#include "components/score/practice_texts.h"
#include "components/score/score_section.h"
#include "platform/detached_task.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/practice/practice_log_provider.h"
#include "providers/score_provider.h"

namespace quorvel {

namespace {

constexpr int desktopLineGap = 14;
constexpr int tabletLineGap = 8;

} // namespace

ScoreSections::ScoreSections(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _flow(new FlowLayout(this))
{
    setObjectName(QStringLiteral("scoreSections"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _flow->setItemSpacing(8);
    _flow->setLineSpacing(desktopLineGap);
    connect(&context.score, &ScoreProvider::changed, this, &ScoreSections::_rebuildIfNeeded);
    connect(&context.playlist, &PlaylistProvider::changed, this, &ScoreSections::_refresh);
    connect(&context.navigation, &NavigationProvider::changed, this, &ScoreSections::_refresh);
    connect(&context.practiceLog, &PracticeLogProvider::changed, this, &ScoreSections::_refresh);
    _rebuildIfNeeded();
}

void ScoreSections::setTablet(bool tablet)
{
    if (tablet == _tablet)
        return;
    _tablet = tablet;
    _flow->setLineSpacing(tablet ? tabletLineGap : desktopLineGap);
    // A refresh would not do: the case of a name is fixed when its button is constructed.
    _rebuild();
}

ScoreSection* ScoreSections::section(const QString& key) const
{
    for (ScoreSection* button : _buttons) {
        if (button->key() == key)
            return button;
    }
    return nullptr;
}

// The comparison covers order as well as content, so reordered sections also rebuild. If nothing
// differs the buttons are kept, and with them their focus and hover state.
void ScoreSections::_rebuildIfNeeded()
{
    QStringList keys;
    QStringList names;
    for (const Section& section : _context.score.currentSections()) {
        keys << section.key;
        names << section.name;
    }
    if (keys != _shownKeys || names != _shownNames)
        _rebuild();
    else
        _refresh();
}

void ScoreSections::_rebuild()
{
    _flow->clear();
    // The list and the shown keys and names are emptied along with the layout and refilled in one
    // loop, so that index i means the same section in all of them.
    _buttons.clear();
    _shownKeys.clear();
    _shownNames.clear();
    for (const Section& section : _context.score.currentSections()) {
        auto* button = new ScoreSection(_context.theme, section, _tablet, this);
        const QString key = section.key;
        // The key is captured by value, as the loop's section reference does not last until the
        // click.
        connect(button, &QAbstractButton::clicked, this, [this, key] { _tap(key); });
        _flow->addWidget(button);
        _buttons << button;
        _shownKeys << section.key;
        _shownNames << section.name;
    }
    _refresh();
    // The new buttons may wrap into a different number of lines, so the parent layout has to ask
    // for the height again.
    updateGeometry();
}

void ScoreSections::_refresh()
{
    const PlaylistProvider& engine = _context.playlist;
    const bool practice = _context.navigation.currentIndex() == NavigationProvider::practice;
    const QList<Section>& sections = _context.score.currentSections();
    // Buttons and sections are paired by index. A playlist or navigation signal could arrive while
    // the section list is already new and the buttons are not, so both lengths bound the loop.
    for (qsizetype i = 0; i < _buttons.size() && i < sections.size(); ++i) {
        ScoreSection* button = _buttons.at(i);
        const Section* playing = engine.playlist().section(button->key());
        // Binds to the playlist's section if there is one and to the score's otherwise, without a
        // copy; it is used only within this pass.
        const Section& shown = playing ? *playing : sections.at(i);
        button->setChosen(button->key() == _context.score.currentSectionKey());
        // An unset auto-continue counts as off and gives a faint chevron. The ignored flag is
        // passed even when no loop shows, as the button reads it only together with showLoop.
        button->setMarks(ScoreSection::Marks {
            .hasMarker = shown.autoContinueMarker.has_value(),
            .autoContinue = shown.autoContinue.value_or(false),
            .showLoop = practice && shown.looped,
            .loopIgnored = engine.playlist().performanceMode(),
            .skipped = shown.skipped,
        });
    }
    _refreshPractice();
}

void ScoreSections::_refreshPractice()
{
    // Once the score has been practised every row says how much this week, so that a section
    // not played stands out; before, the rows stay as they were.
    const std::optional<Score>& score = _context.score.currentScore();
    const PracticeLog* log = score ? _context.practiceLog.log(score->id) : nullptr;
    const QList<Section>& sections = _context.score.currentSections();
    // Read once, so that all rows are measured against the same day even around midnight.
    const QDate today = log && !log->isEmpty() ? _context.practiceLog.today() : QDate();
    for (qsizetype i = 0; i < _buttons.size() && i < sections.size(); ++i) {
        ScoreSection* button = _buttons.at(i);
        if (!log || log->isEmpty()) {
            // Empty texts also clear what the rows showed before the log became empty or the score
            // was closed.
            button->setPractice(QString(), QString());
            continue;
        }
        const Section& section = sections.at(i);
        const PracticeLogProvider::SectionFigures figures = _context.practiceLog.sectionFigures(score->id, section.key, today);
        // The last entry of the tempo range is taken as its highest: 60, 72, 80 gives 80. The
        // emptiness test comes first because last() must not be called on an empty list.
        const std::optional<int> highest = section.tempoRange.isEmpty() ? std::nullopt : std::optional<int>(section.tempoRange.last());
        button->setPractice(sectionCaption(figures.playedMsThisWeek, figures.bestCleanTempo),
                            sectionPracticeSummary(sectionDisplayName(section.name, false), figures.playedMsThisWeek,
                                                   figures.bestCleanTempo, highest));
    }
}

// On the practice screen the playlist is told directly. Elsewhere the score provider's coroutine
// does the work, so the choice shows once that provider reports its change.
void ScoreSections::_tap(const QString& key)
{
    if (_context.navigation.currentIndex() == NavigationProvider::practice) {
        _context.playlist.setCurrentSectionByKey(key);
        return;
    }
    startDetached(_context.score.setCurrentSection(key), QStringLiteral("choosing section ") + key);
}

} // namespace quorvel

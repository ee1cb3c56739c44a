/*
 * Shows one chip for each tempo of a section and passes presses on to the playlist engine.
 * setSection() stores the section, rebuilds the chips when its key or tempo range differs, and
 * then refreshes their looks; after that the changed signals of the playlist and score providers
 * trigger the same refresh. A press leaves the chips untouched and only starts an engine task, so
 * the selection moves when a provider reports the change. Chip size is derived in two places, the
 * rebuild and the refresh, and these have to agree.
 */
#include "components/score/section_tempos.h"

#include "components/accessibility.h"
#include "components/app_context.h"
#include "components/flow_layout.h"
#include "components/score/tempo_chip.h"
#include "platform/detached_task.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "theme/fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

namespace {

constexpr int lineGap = 10;

} // namespace

SectionTempos::SectionTempos(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _heading(new QLabel(QStringLiteral("T E M P O S: "), this))
{
    setObjectName(QStringLiteral("sectionTempos"));
    _heading->setObjectName(QStringLiteral("temposHeading"));
    markAsHeading(_heading, QStringLiteral("Tempos"));
    _heading->setFont(textFont(24, QFont::Light, 1));
    _heading->setStyleSheet(QStringLiteral("color: white;"));
    _heading->setAlignment(Qt::AlignHCenter);
    auto* chips = new QWidget(this);
    _flow = new FlowLayout(chips);
    _flow->setLineAlignment(Qt::AlignHCenter);
    _flow->setLineSpacing(lineGap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(_heading);
    layout->addWidget(chips);
    connect(&context.playlist, &PlaylistProvider::changed, this, &SectionTempos::_refresh);
    connect(&context.score, &ScoreProvider::changed, this, &SectionTempos::_refresh);
}

// The refresh runs even when the chips are kept, because the default tempo or the layer tempos may
// differ in the new copy of the section.
void SectionTempos::setSection(const Section& section)
{
    const bool sameTempos = _section && _section->key == section.key && _section->tempoRange == section.tempoRange;
    _section = section;
    if (!sameTempos)
        _rebuild();
    _refresh();
}

QString SectionTempos::headingText() const
{
    return _heading->text();
}

TempoChip* SectionTempos::chip(int tempo) const
{
    for (TempoChip* chip : _chips) {
        if (chip->tempo() == tempo)
            return chip;
    }
    return nullptr;
}

std::optional<int> SectionTempos::selectedTempo() const
{
    for (const TempoChip* chip : _chips) {
        if (chip->look().selected)
            return chip->tempo();
    }
    return std::nullopt;
}

// Leaves the chips without selection, default ring or forbidden state, so _refresh() has to
// follow.
void SectionTempos::_rebuild()
{
    _flow->clear();
    _chips.clear();
    if (!_section)
        return;
    // 13 tempos give spacing 0 and padding 16; 14 give spacing -10 and padding 12.
    const bool overlap = _section->tempoRange.size() >= overlapFrom;
    _flow->setItemSpacing(overlap ? -overlapPixels : 0);
    // The widest label has to be known before the first chip is made, since each chip gets the
    // same width.
    _labelWidth = 0;
    for (int tempo : _section->tempoRange)
        _labelWidth = std::max(_labelWidth, TempoChip::labelWidth(tempo));
    for (int tempo : _section->tempoRange) {
        auto* chip = new TempoChip(_context.theme, tempo, _flow->parentWidget());
        chip->setLook({ .padding = overlap ? 12 : 16, .labelWidth = _labelWidth });
        connect(chip, &QAbstractButton::clicked, this, [this, tempo] { _press(tempo); });
        _flow->addWidget(chip);
        _chips << chip;
    }
    updateGeometry();
}

// Reads _section unchecked, so callers test it first. With layers on, a section without a layer
// list has every tempo forbidden.
bool SectionTempos::_isForbidden(int tempo) const
{
    const QList<int> layerTempos = _section->tempoRangeLayers.value_or(QList<int>());
    return _context.playlist.mixer().layersEnabled() && !layerTempos.contains(tempo);
}

void SectionTempos::_refresh()
{
    if (!_section)
        return;
    const PlaylistProvider& engine = _context.playlist;
    const bool followsEngine = !engine.playlist().sections().isEmpty()
        && engine.playlist().current().sectionKey == _section->key;
    // An empty value equals no chip's tempo, so nothing is selected then.
    const std::optional<int> selected
        = followsEngine ? engine.tempo().currentTempo() : std::optional<int>(_context.score.currentTempo());
    const bool overlap = _chips.size() >= overlapFrom;
    for (TempoChip* chip : std::as_const(_chips)) {
        // setLook() takes a whole Look, so padding and label width are given again; left out, they
        // would fall back to 16 and 0.
        chip->setLook({
            .selected = selected == chip->tempo(),
            .isDefault = chip->tempo() == _section->defaultTempo,
            .forbidden = _isForbidden(chip->tempo()),
            .padding = overlap ? 12 : 16,
            .labelWidth = _labelWidth,
        });
    }
}

void SectionTempos::_press(int tempo)
{
    PlaylistProvider& engine = _context.playlist;
    // The section test has to stay first, because _isForbidden() dereferences it.
    if (!_section || _isForbidden(tempo) || engine.appState() == AppState::loading)
        return;
    const Playlist::Position& current = engine.playlist().current();
    if (!current.movementKey || !current.sectionKey)
        return;
    if (engine.tempo().allSectionsTempo())
        startDetached(engine.setTempoForAllSections(tempo), QStringLiteral("choosing a tempo for all sections"));
    else
        startDetached(engine.setUserTempo(tempo, *current.sectionKey), QStringLiteral("choosing a tempo"));
}

} // namespace quorvel

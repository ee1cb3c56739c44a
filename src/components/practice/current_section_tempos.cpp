/*
 * Shows the tempos of the current section as round chips and turns a press on one into a tempo
 * choice. Each change signal of the practice watch leads to _update, which rebuilds the chips when
 * the list of tempos differs from the one last shown and then gives every chip its look. A press
 * runs the other way, through _choose to chooseTempo of the playlist provider. _choose touches no
 * chip, so a new choice becomes visible only with the next change signal.
 */
#include "components/practice/current_section_tempos.h"

#include "actions/practice/practice_presenter.h"
#include "components/accessibility.h"
#include "components/flow_layout.h"
#include "components/practice/practice_text.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QLabel>
#include <QPainter>
#include <QGridLayout>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {

namespace {

// From this many tempos on the chips are smaller and overlap.
constexpr int crowded = 14;

} // namespace

CurrentTempoChip::CurrentTempoChip(int tempo, QWidget* parent)
    : KitButton(parent)
    , _tempo(tempo)
{
    // Tab reaches the chip but a mouse press does not take the focus, so the keyboard stays with
    // the widget that had it.
    setFocusPolicy(Qt::TabFocus);
    setFont(textFont(12));
    setText(QString::number(tempo));
    // A chip whose first look is the one it was made with is named all the same.
    _describe();
}

// _update calls this for every chip on every change, so an unchanged look returns before any font,
// text or repaint work. A new parameter has to join the comparison, or a change in it alone would
// be dropped.
void CurrentTempoChip::setLook(bool selected, bool isDefault, bool allowed, int padding)
{
    if (selected == _selected && isDefault == _default && allowed == _allowed && padding == _padding)
        return;
    _selected = selected;
    _default = isDefault;
    _allowed = allowed;
    _padding = padding;
    setFont(textFont(12, selected ? QFont::Bold : QFont::Normal));
    _describe();
    // Padding and font weight both feed sizeHint, so the layout has to ask for the size again; a
    // repaint alone would keep the old one.
    updateGeometry();
    update();
}

// Only the cursor and the words change here. A chip that is not allowed is not disabled; the
// refusal of its press is in _choose.
void CurrentTempoChip::_describe()
{
    setCursor(_allowed ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    const QString tip = _allowed ? QStringLiteral("Set tempo to ") + QString::number(_tempo)
                                 : QStringLiteral("Tempo ") + QString::number(_tempo) + QStringLiteral(" is not available for layers mode");
    setToolTip(tip);
    setAccessibleName(tip);
}

// Kept apart from setLook because it alters neither size nor font, so a repaint is enough. The
// words go into the accessible description and leave the name set by _describe alone; an empty
// string clears them.
void CurrentTempoChip::setPending(bool pending)
{
    if (pending == _pending)
        return;
    _pending = pending;
    const QString tip = pending ? QStringLiteral("Tempo %1 takes over on the next beat").arg(_tempo) : QString();
    setAccessibleDescription(tip);
    update();
}

QSize CurrentTempoChip::sizeHint() const
{
    // Measured on three digits rather than on the chip's own text, so 60 and 120 get equal
    // circles. With digits 24 pixels wide and a padding of 16 the side is 24 + 32 = 56.
    const int side = fontMetrics().horizontalAdvance(QStringLiteral("000")) + 2 * _padding;
    return { side, side };
}

void CurrentTempoChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity holds for the whole painter, so rings and number fade together with the face.
    painter.setOpacity(_allowed ? 1.0 : 0.3);
    // The widest outline is 2 pixels and reaches 1 pixel beyond its path; the inset of 1 keeps it
    // from being cut at the widget's edge.
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(_default ? QPen(accentColor.lighter(150), 2) : QPen(withAlpha(Qt::white, 0.12), 1));
    painter.setBrush(_selected ? accentColor : KitColors::chipFill);
    painter.drawEllipse(face);
    // The rings nest inwards, default at the edge, pending 2 pixels in, focus 3, so a chip can
    // show them together. Without NoBrush the inner ellipse would be filled over the face.
    if (_pending) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight).lighter(170), 2, Qt::DashLine));
        painter.drawEllipse(face.adjusted(2, 2, -2, -2));
    }
    if (focusRingShown()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(Qt::white, 0.7), 1, Qt::DotLine));
        painter.drawEllipse(face.adjusted(3, 3, -3, -3));
    }
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(face, Qt::AlignCenter, text());
}

CurrentSectionTempos::CurrentSectionTempos(PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
{
    setObjectName(QStringLiteral("sectionTempos"));
    auto* heading = practiceLabel(QStringLiteral("T E M P O S: "), 24, QFont::Normal, Qt::white);
    // The visible text is spaced letter by letter, so the heading is marked with the plain word.
    markAsHeading(heading, QStringLiteral("Tempos"));
    heading->setAlignment(Qt::AlignCenter);
    auto* chips = new QWidget;
    _flow = new FlowLayout(chips);
    _flow->setItemSpacing(0);
    _flow->setLineSpacing(10);
    _flow->setLineAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The heading stays in the middle; the tuning, when there is one to tell, stands beside it.
    _tuningNote = practiceLabel(QString(), 13);
    _tuningNote->setObjectName(QStringLiteral("tuningNote"));
    _tuningNote->setVisible(false);
    auto* headingRow = new QGridLayout;
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setHorizontalSpacing(10);
    // Empty column 0 stretches as much as the note's column 2, which balances the heading between
    // them.
    headingRow->setColumnStretch(0, 1);
    headingRow->setColumnStretch(2, 1);
    headingRow->addWidget(heading, 0, 1);
    headingRow->addWidget(_tuningNote, 0, 2, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addLayout(headingRow);
    layout->addWidget(chips);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &CurrentSectionTempos::_update);
    // The signal tells only of later changes, so the first state is fetched here.
    _update();
}

void CurrentSectionTempos::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const Section* section = playlist.playlist().currentSection();
    const QList<int> tempos = section ? section->tempoRange : QList<int>();
    // Chips are rebuilt only for a different list; otherwise the same widgets stay, and keyboard
    // focus on one of them survives an ordinary change.
    if (tempos != _shown) {
        _shown = tempos;
        _flow->clear();
        _chips.clear();
        for (int tempo : tempos) {
            auto* chip = new CurrentTempoChip(tempo);
            chip->setObjectName(QStringLiteral("tempoChip_") + QString::number(tempo));
            connect(chip, &QAbstractButton::clicked, this, [this, tempo] { _choose(tempo); });
            _flow->addWidget(chip);
            _chips << chip;
        }
        _flow->setItemSpacing(tempos.size() >= crowded ? -10 : 0);
    }
    const Tuning& tuning = playlist.tuning();
    _tuningNote->setVisible(!tuning.isRecorded());
    if (!tuning.isRecorded()) {
        // The sign picks the word and the number is shown without it: a ratio of 1.0068 reads
        // "0.68 % faster", one of 0.99 reads "1.00 % slower".
        const double percent = (tuning.ratio() - 1.0) * 100.0;
        setLabelText(_tuningNote, QStringLiteral("at %1").arg(tuning.label()));
        _tuningNote->setToolTip(QStringLiteral("The orchestra tunes to %1: each recorded tempo is heard %2 % %3.")
                                    .arg(tuning.label(), QString::number(std::abs(percent), 'f', 2),
                                         percent > 0 ? QStringLiteral("faster") : QStringLiteral("slower")));
    }
    // Stands after the rebuild, so that losing the section still empties the chips.
    if (!section)
        return;
    const bool layers = playlist.mixer().layersEnabled();
    // A section without a list for layers counts as an empty one, so with layers on none of its
    // chips is allowed.
    const QList<int> layerTempos = section->tempoRangeLayers.value_or(QList<int>());
    const std::optional<int> inForce = playlist.tempo().currentTempo();
    const int padding = tempos.size() >= crowded ? 12 : 16;
    for (CurrentTempoChip* chip : std::as_const(_chips)) {
        const int tempo = chip->tempo();
        // With no tempo in force the optional is empty and equals no number, so no chip is filled.
        chip->setLook(inForce == tempo, tempo == section->defaultTempo, !layers || layerTempos.contains(tempo), padding);
        chip->setPending(playlist.pendingTempo() == tempo);
    }
}

// Reads the section and the mixer again at the moment of the press instead of relying on the
// chip's look. The layers test is the same rule by which _update fades a chip; the two have to
// change together.
void CurrentSectionTempos::_choose(int tempo)
{
    PlaylistProvider& playlist = _practice.playlist();
    const Section* section = playlist.playlist().currentSection();
    if (!section || playlist.appState() == AppState::loading)
        return;
    if (playlist.mixer().layersEnabled() && !section->tempoRangeLayers.value_or(QList<int>()).contains(tempo))
        return;
    playlist.chooseTempo(tempo);
}

} // namespace quorvel

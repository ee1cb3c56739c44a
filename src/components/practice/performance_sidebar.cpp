/*
 * Builds the practice sidebar from three stacked parts: the movement rows, the section rows, and
 * the colour switch with its opacity slider. Each part reads the playlist afresh when the
 * PlaybackWatch reports a change; the section rows and the slider also listen to the
 * OpacityProvider they share. Input goes the other way: a click or a slider move calls a provider,
 * and the widgets take their new look from the provider's state. The parts are constructed, and so
 * connected to the watch, before the sidebar itself, which lets the sidebar set the tab order
 * after the rows have been brought up to date.
 */
#include "components/practice/performance_sidebar.h"

#include "actions/practice/practice_presenter.h"
#include "components/kit_button.h"
#include "components/practice/auto_switch.h"
#include "components/practice/performance_section.h"
#include "components/practice/practice_key_router.h"
#include "components/practice/practice_text.h"
#include "components/practice/tooltip_toggle.h"
#include "components/tab_chain.h"
#include "components/tick_slider.h"
#include "platform/detached_task.h"
#include "providers/opacity_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {

const QColor movementPurple = accentColor;

// A compact list row with a movement's title in a thin purple frame; filled when selected.
class MovementRow final : public KitButton {
public:
    MovementRow(const QString& title, QWidget* parent = nullptr)
        : KitButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setFocusPolicy(Qt::TabFocus);
        setCheckable(true);
        setFont(textFont(13, QFont::Medium));
        setFixedHeight(36);
    }
    QSize sizeHint() const override { return { 200, 36 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel of inset puts the one pixel outline on pixel centres, where antialiasing
        // does not smear it over two.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(movementPurple, 1));
        painter.setBrush(isChecked() ? movementPurple : (isHovered() ? withAlpha(movementPurple, 0.25) : KitColors::transparent));
        painter.drawRoundedRect(box, 4, 4);
        if (focusRingShown()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(withAlpha(Qt::white, 0.7), 1, Qt::DotLine));
            painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 3, 3);
        }
        painter.setPen(Qt::white);
        painter.setFont(font());
        // The 24 stands for the two insets of 12 in the next line; a longer title ends in an
        // ellipsis.
        const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 24);
        painter.drawText(box.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
    void nextCheckState() override { } // the holder decides which movement is current
};

// The dark panel the section rows sit on.
class RowsPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(KitColors::grey900, 0.7));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

} // namespace

// Lists the movements as rows, leaving to MovementButtons when rows are made and which one is
// checked. The callback only makes a row and adds it to _layout, so _layout has to be set before
// follow() first runs. That first call fills the list without waiting for a change from the watch.
PerformanceMovements::PerformanceMovements(PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _layout(new QVBoxLayout(this))
    , _movements(practice.playlist(), this, [this](const SessionMovement& movement) {
        auto* row = new MovementRow(movement.title);
        row->setObjectName(QStringLiteral("movement_") + movement.movementKey);
        _layout->addWidget(row);
        return row;
    })
{
    setObjectName(QStringLiteral("performanceMovements"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(6);
    connect(&practice.watch(), &PlaybackWatch::changed, this, [this] { _movements.follow(); });
    _movements.follow();
}

// Sets up the header, the panel and an empty rows layout; the rows themselves are made in
// _update(). _rowsLayout is installed on _panel, so _panel has to be initialised first.
PerformanceSections::PerformanceSections(PracticePresenter& practice, OpacityProvider& opacity, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _opacity(opacity)
    , _panel(new RowsPanel)
    , _rowsLayout(new QVBoxLayout(_panel))
{
    setObjectName(QStringLiteral("performanceSections"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 8, 0);
    header->setSpacing(0);
    const QColor headerInk = withAlpha(Qt::white, 0.6);
    header->addWidget(practiceLabel(QStringLiteral("Section"), 11, QFont::Medium, headerInk), 1);
    // The three column titles stand over the marks' columns.
    for (const QString& title : { QStringLiteral("Skip"), QStringLiteral("Loop"), QStringLiteral("Auto") }) {
        auto* label = practiceLabel(title, 11, QFont::Medium, headerInk);
        label->setAlignment(Qt::AlignCenter);
        // The width of 26 and the spacing of 6 after the loop repeat the mark slot and right
        // margin used in PerformanceSection::paintEvent(). Change them together, or the titles
        // drift away from the marks.
        label->setFixedWidth(26);
        header->addWidget(label);
    }
    header->addSpacing(6);
    _rowsLayout->setContentsMargins(4, 4, 4, 4);
    _rowsLayout->setSpacing(2);
    // Takes up the space below the last row, so that few rows stay at the top. It must remain the
    // last item, since new rows are inserted just before it.
    _rowsLayout->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(header);
    layout->addWidget(_panel, 1);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &PerformanceSections::_update);
    connect(&opacity, &OpacityProvider::changed, this, &PerformanceSections::_update);
    _update();
}

// Row heights depend on the height of the window, not of this widget, so the window's resizes are
// watched. Which window that is can be told only once the widget sits in its place; if it is later
// shown in another window, the filter moves there. The closing _update() fills in what was put off
// while the widget was hidden, as isVisible() is already true here.
void PerformanceSections::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWidget* top = window();
    if (top != _watchedWindow) {
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = top;
        top->installEventFilter(this);
    }
    _update();
}

// Only looks at the resize: the base class returns false, so the window still handles the event
// itself.
bool PerformanceSections::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _watchedWindow && event->type() == QEvent::Resize)
        _update();
    return QWidget::eventFilter(watched, event);
}

// Works in two steps. The first runs even while hidden and only when the list of section keys
// differs, order included: it makes missing rows and decides which are used. The second needs the
// widget to be visible and gives each used row its height and state, so changes within the same
// sections, such as a new current one, pass through here alone.
void PerformanceSections::_update()
{
    PlaylistProvider& playlist = _practice.playlist();
    const Playlist& list = playlist.playlist();
    const QList<Section> sections = list.currentMovementSections();
    QStringList keys;
    for (const Section& section : sections)
        keys << section.key;
    if (keys != _keys) {
        _keys = keys;
        // The rows are kept and given the new movement's sections: making and styling new rows
        // at every change of movement held the window up while the next section started.
        while (_made.size() < sections.size()) {
            auto* row = new PerformanceSection;
            // The key is read from the row at the moment of the click. Rows are reused for other
            // sections, so a key captured here would go on playing the section the row was first
            // made for.
            connect(row, &QAbstractButton::clicked, this, [&playlist, row] {
                startDetached(playlist.playSelectedSection(row->state().section.key), QStringLiteral("choosing a section"));
            });
            // Goes in before the stretch and makes the row a child of the panel. This has to come
            // before setVisible() below, because a widget without a parent would open as a window
            // of its own.
            _rowsLayout->insertWidget(_rowsLayout->count() - 1, row);
            _made << row;
        }
        // Goes over all rows made so far, not just the used ones: after a movement with 12
        // sections, one with 8 hides the last 4 and keeps them for later. A hidden row also loses
        // its object name, so a lookup by section key does not find it.
        for (qsizetype i = 0; i < _made.size(); ++i) {
            const bool used = i < sections.size();
            _made[i]->setObjectName(used ? QStringLiteral("section_") + sections[i].key : QString());
            _made[i]->setVisible(used);
        }
    }
    // A sidebar out of sight (the tablet drawer's, closed) catches up as it is shown; until then
    // its rows would only tell assistive technology of changes no one can see.
    if (!isVisible())
        return;
    const QWidget* top = window();
    const int windowHeight = top ? top->height() : 900;
    const qreal height = PerformanceSection::rowHeight(windowHeight, int(list.sessionMovements().size()), int(sections.size()));
    const bool lowerCase = top && isTablet(top->width());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        PerformanceSection* row = _made[i];
        // Rounds to whole pixels and sets the lower limit that rowHeight() leaves open. A window
        // of 400 with 3 movements and 10 sections gives (400 - 380) / 10 = 2, which becomes 8, the
        // same as the row's minimum size hint.
        row->setFixedHeight(std::max(8, int(std::lround(height))));
        // The values follow the order of the fields in PerformanceSection::State. Passing them to
        // each used row on every signal is cheap, because setState() returns at once when nothing
        // differs.
        row->setState({ sections[i], list.current().sectionKey == sections[i].key, list.performanceMode(),
                        _opacity.opacity(), lowerCase });
    }
}

// Ties a slider from 0 to 1 to the overlay opacity. The value is handed to the provider on each
// change and once more on release, so the position where the drag ends is passed on even if no
// further change is reported.
OpacitySlider::OpacitySlider(const ThemeProvider& theme, PracticePresenter& practice, OpacityProvider& opacity, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _opacity(opacity)
    , _slider(new TickSlider(theme, Qt::Horizontal))
{
    setObjectName(QStringLiteral("opacitySlider"));
    _slider->setAccessibleName(QStringLiteral("Colour overlay opacity"));
    _slider->setSpokenValue(TickSlider::SpokenValue::percent);
    _slider->setRealRange(0.0, 1.0, 0.05);
    _slider->setMajorTicks(10, false);
    _slider->setMinorTicks(true, 1);
    _slider->setValueTooltip(false);
    _slider->setMaximumWidth(sliderWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_slider);
    connect(_slider, &TickSlider::realValueChanged, this,
            [this](double value) { startDetached(_opacity.setOpacity(value), QStringLiteral("storing the overlay opacity")); });
    connect(_slider, &QSlider::sliderReleased, this,
            [this] { startDetached(_opacity.setOpacity(_slider->realValue()), QStringLiteral("storing the overlay opacity")); });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &OpacitySlider::_update);
    connect(&opacity, &OpacityProvider::changed, this, &OpacitySlider::_update);
    _update();
}

// Serves both signals: the provider's moves the handle to the opacity in force, the watch's
// recolours the track when the current section or its state changes.
void OpacitySlider::_update()
{
    const SectionState state = _practice.playlist().playlist().currentSectionState();
    _slider->showRealValue(_opacity.opacity());
    _slider->setActiveColor(sectionStateColor(state));
    _slider->setInactiveColor(sectionStateInactiveColor(state));
}

// Joins the switch for coloured sections to the slider that sets their strength.
SectionColorizer::SectionColorizer(const ThemeProvider& theme, PracticePresenter& practice, OpacityProvider& opacity,
                                   QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _slider(new OpacitySlider(theme, practice, opacity))
{
    setObjectName(QStringLiteral("sectionColorizer"));
    PlaylistProvider& playlist = practice.playlist();
    OpacityProvider* overlay = &opacity;
    // The switch keeps no setting of its own: the first callback reads it from the playlist, the
    // second writes it. Turning it on then asks the provider for the stored opacity in a detached
    // task; turning it off resets the opacity at once. Both callbacks refer to the providers
    // directly, which must therefore outlive the switch.
    _toggle = new AutoSwitch(
        theme, practice.watch(), QStringLiteral("Colorize sections"), [&playlist] { return playlist.settings().sectionsColorized(); },
        [&playlist, overlay](bool value) {
            playlist.setSectionsColorized(value);
            if (value)
                startDetached(overlay->getOpacity(), QStringLiteral("restoring the overlay opacity"));
            else
                overlay->resetOpacity();
        },
        { .scale = 0.5 });
    _toggle->setObjectName(QStringLiteral("colorizeSectionsSwitch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_slider);
    layout->addWidget(new TooltipToggle(_toggle, QStringLiteral("Colorize sections background according to auto-continue")));
    connect(&practice.watch(), &PlaybackWatch::changed, this, &SectionColorizer::_update);
    _update();
}

// Hides the slider alone; the switch stays, or there would be no way to turn the colours on again.
void SectionColorizer::_update()
{
    _slider->setVisible(_practice.playlist().settings().sectionsColorized());
}

PerformanceSidebar::PerformanceSidebar(const ThemeProvider& theme, PracticePresenter& practice, OpacityProvider& opacity,
                                       QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _movements(new PerformanceMovements(practice))
    , _sections(new PerformanceSections(practice, opacity))
    , _colorizer(new SectionColorizer(theme, practice, opacity))
{
    setObjectName(QStringLiteral("performanceSidebar"));
    // Its rows and switches are practice controls: the keys stay the player's whatever of them
    // was clicked.
    markPracticeArea(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 16, 12, 8);
    layout->setSpacing(14);
    layout->addWidget(_movements);
    // The section rows are the one part with a stretch factor, so they take the spare height,
    // while movements and colorizer keep to what they need.
    layout->addWidget(_sections, 1);
    layout->addWidget(_colorizer);
    _tabChain = new TabChainWatch(this);
    // Qt calls slots in the order they were connected. The parts made in the initialiser list
    // connected first, so the rows of a new movement exist by the time this _update() collects the
    // tab stops.
    connect(&practice.watch(), &PlaybackWatch::changed, this, &PerformanceSidebar::_update);
    _update();
}

void PerformanceSidebar::_update()
{
    // Without sections in the current movement there is nothing to colour, so switch and slider go
    // together.
    _colorizer->setVisible(!_practice.playlist().playlist().currentMovementSections().isEmpty());
    // Top to bottom, the rows of a new movement included.
    if (_tabChain->takeChanged())
        setTabChain(tabStopsIn(QList<QWidget*> { _movements, _sections, _colorizer }));
}

} // namespace quorvel

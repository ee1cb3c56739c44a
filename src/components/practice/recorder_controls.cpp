/*
 * Shows the recording state in the practice header as a pill, next to the record switch and a
 * button that asks for the takes. RecorderControls reads the state from the takes provider, the
 * playlist, the audio setup and the clock and pushes it into the widgets, which decide nothing
 * themselves. _update covers everything and runs on provider and playback changes; _followTake
 * covers only the pill and also runs as the clock advances.
 */
#include "components/practice/recorder_controls.h"

#include "actions/practice/practice_presenter.h"
#include "components/fading_label.h"
#include "components/outlined_button.h"
#include "components/practice/tooltip_toggle.h"
#include "components/toggle_switch.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/recorder/audio_setup_provider.h"
#include "providers/recorder/takes_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quorvel {

namespace {

constexpr int kPillHeight = 30;
constexpr int kDotRoom = 26;
// A long section name fades out rather than pushing the header's switches aside.
constexpr int kLongestText = 190;

// Whole seconds, rounded down: 65400 ms gives "1:05", and a negative time gives "0:00". Minutes
// are not carried into hours, so an hour reads "60:00".
QString minutesAndSeconds(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

RecordingIndicator::RecordingIndicator(const ThemeProvider& theme, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
    , _label(new FadingLabel(QString(), this))
{
    setObjectName(QStringLiteral("recordingIndicator"));
    _label->setObjectName(QStringLiteral("recordingIndicatorText"));
    _label->setFont(textFont(13, QFont::Bold, 0.5));
    // The same limit is applied in sizeHint(); the two have to agree, as do the margins below, or
    // the pill's size no longer fits its text.
    _label->setMaximumWidth(kLongestText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kDotRoom, 0, 14, 0);
    layout->addWidget(_label);
    setFixedHeight(kPillHeight);
    setVisible(false);
}

// Called again and again while a take runs, so a call that changes nothing returns at once, and
// one that changes only the text skips the tooltip, accessible name, colour and visibility.
void RecordingIndicator::setState(State state, const QString& text)
{
    if (state == _state && text == _label->text())
        return;
    const bool stateChanged = state != _state;
    _state = state;
    _label->setText(text);
    // sizeHint() depends on the text, so the layout has to ask for it again.
    updateGeometry();
    if (!stateChanged) {
        update();
        return;
    }
    switch (state) {
    case State::armed:
        setToolTip(QStringLiteral("Recording is on: the next section you play is recorded"));
        break;
    case State::recording:
        setToolTip(QStringLiteral("Recording this section against the orchestra"));
        break;
    case State::noInput:
        setToolTip(QStringLiteral("There is no audio input to record from: choose one in Preferences, Audio"));
        break;
    case State::off:
        setToolTip(QString());
        break;
    }
    // A screen reader hears what the pill says as it changes state; the running time is read on
    // request, not announced every second.
    setAccessibleName(state == State::recording ? QStringLiteral("Recording") : text);
    const ThemeData& theme = _theme.themeData();
    _label->setColor(state == State::recording ? theme.onSurface : withAlpha(theme.onSurface, 0.85));
    setVisible(state != State::off);
    update();
}

QString RecordingIndicator::text() const
{
    return _label->text();
}

// The room for the dot, the text up to its limit and the right margin: a text of 60 pixels gives
// 26 + 60 + 14 = 100, one of 300 gives 26 + 190 + 14 = 230.
QSize RecordingIndicator::sizeHint() const
{
    return { kDotRoom + std::min(_label->sizeHint().width(), kLongestText) + 14, kPillHeight };
}

void RecordingIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn half a pixel inside the edge so that the outline is not cut off. At a height of 30 the
    // pill is 29 high with a radius of 14.5, which makes its ends half circles.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = pill.height() / 2;
    const ThemeData& theme = _theme.themeData();
    // Recording is a full red pill with a white dot; waiting is a red outline with a red dot;
    // no input is a faint outline with a hollow dot.
    QColor dot = redColor.lighter(140);
    switch (_state) {
    case State::recording:
        painter.setPen(Qt::NoPen);
        painter.setBrush(redColor);
        dot = theme.onSurface;
        break;
    case State::armed:
        painter.setPen(QPen(redColor.lighter(130), 1.5));
        painter.setBrush(withAlpha(redColor, 0.15));
        break;
    case State::noInput:
    // setState hides the widget in this state, so its look here hardly matters; it shares the
    // faint outline.
    case State::off:
        painter.setPen(QPen(withAlpha(theme.onSurface, 0.4), 1.0));
        painter.setBrush(Qt::NoBrush);
        dot = withAlpha(theme.onSurface, 0.6);
        break;
    }
    painter.drawRoundedRect(pill, radius, radius);
    // The centre is 15 pixels from the left, half the pill's height, so the dot sits in the middle
    // of the rounded end.
    const QPointF centre(kDotRoom / 2.0 + 2, height() / 2.0);
    if (_state == State::noInput) {
        painter.setPen(QPen(dot, 1.5));
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
    }
    painter.drawEllipse(centre, 5.0, 5.0);
}

// Needs a presenter whose takes() is not null and a recording action that has a tooltip, as both
// are dereferenced at once. The presenter and the takes provider are kept by reference and have to
// outlive this widget. Members are initialised in the order of their declaration, so _switch has
// to be declared before _switchTip, which is built from it.
RecorderControls::RecorderControls(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _recorder(*practice.takes())
    , _indicator(new RecordingIndicator(theme))
    , _switch(new ToggleSwitch(theme, QStringLiteral("Record")))
    , _switchTip(new TooltipToggle(_switch, *shortcutAction(PracticeIntent::ToggleRecordingIntent).tooltip))
    , _takes(new OutlinedButton(theme, QStringLiteral("Takes"), Icons::queueMusic, withAlpha(theme.themeData().onSurface, 0.88),
                                withAlpha(theme.themeData().onSurface, 0.4)))
{
    setObjectName(QStringLiteral("recorderControls"));
    _switch->setObjectName(QStringLiteral("recordSwitch"));
    _switch->setAccessibleName(QStringLiteral("Record"));
    _switch->setFont(textFont(16, QFont::Medium));
    _switch->setScale(0.7);
    _switch->setLabelFirst(true, 16);
    _switch->setActiveColor(redColor);
    _takes->setObjectName(QStringLiteral("takesButton"));
    _takes->setToolTip(QStringLiteral("The takes of this section: listen back, compare, export"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(_indicator);
    layout->addWidget(_switchTip);
    layout->addWidget(_takes);

    // The switch asks the presenter and then shows what the holder says.
    connect(_switch, &QAbstractButton::clicked, this, [this] {
        _practice.trigger(PracticeIntent::ToggleRecordingIntent);
        // The click has already flipped a checkable button. If the presenter leaves recording as
        // it was, no change need be signalled, and this call sets the switch back.
        _update();
    });
    connect(_takes, &QAbstractButton::clicked, this, &RecorderControls::takesRequested);
    connect(&_recorder, &TakesProvider::changed, this, &RecorderControls::_update);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &RecorderControls::_update);
    // The clock drives only the pill, which spares counting the takes on each advance.
    connect(&practice.clock(), &HeardClock::advanced, this, &RecorderControls::_followTake);
    _update();
    // Comes after the first _update(), which may have checked the switch, so that it starts in its
    // state rather than sliding there.
    _switch->finishAnimation();
}

void RecorderControls::_update()
{
    const bool enabled = _recorder.isRecordingEnabled();
    // setChecked() does not emit clicked, so following the provider never triggers the presenter
    // again.
    if (_switch->isChecked() != enabled)
        _switch->setChecked(enabled);
    const Section* section = _practice.playlist().playlist().currentSection();
    // Without a current section the count is 0 and the button reads plain "Takes"; with three
    // takes it reads "Takes (3)".
    const int count = section ? int(_recorder.takesOfSection(section->key).size()) : 0;
    const QString label = count > 0 ? QStringLiteral("Takes (%1)").arg(count) : QStringLiteral("Takes");
    if (_takes->text() != label) {
        _takes->setText(label);
        _takes->setAccessibleName(label);
    }
    _followTake();
}

// Picks the pill's state in order of precedence: off, a take being recorded, no input, armed. A
// running take therefore wins over the input check.
void RecorderControls::_followTake()
{
    using State = RecordingIndicator::State;
    if (!_recorder.isRecordingEnabled()) {
        if (_indicator->state() != State::off)
            _indicator->setState(State::off, QString());
        return;
    }
    const AudioSetupProvider* setup = _practice.audioSetup();
    // A missing input is reported only once an output is in use. Before that, or without an audio
    // setup, the pill says "Armed" even if canRecord() is false.
    const bool running = setup && !setup->outputInUse().isEmpty();
    if (const std::optional<Take>& take = _recorder.recordingTake()) {
        // This is the heard position of the playback, not the time since the take began.
        const qint64 position = _practice.clock().frame().positionMs;
        // Both values go into one arg() call, so a "%2" inside a section name is not replaced by
        // the time. For a section named Adagio at 65400 ms the text is "REC  Adagio  1:05"; it
        // changes once a second at normal speed, and setState drops the calls in between.
        _indicator->setState(State::recording, QStringLiteral("REC  %1  %2").arg(take->sectionName, minutesAndSeconds(position)));
    } else if (running && !_recorder.canRecord()) {
        _indicator->setState(State::noInput, QStringLiteral("No input"));
    } else {
        _indicator->setState(State::armed, QStringLiteral("Armed"));
    }
}

} // namespace quorvel

/*
 * Measures latency by a loopback or by tapping along, and sets the metronome's offset, by hand or
 * from the taps. The buttons start coroutines on the setup provider, which holds the measurements;
 * the offset lives in the playlist provider. A change in either one leads to _refresh, which
 * redraws the whole form from them. The form itself remembers only which method it ran last and
 * why a start failed. While a tap-along runs, _refresh also keeps an event filter on the
 * application, which turns key presses in this window into taps.
 */
#include "components/preferences/latency_calibration_form.h"

#include "actions/practice/practice_presenter.h"
#include "components/app_context.h"
#include "components/filled_button.h"
#include "components/outlined_button.h"
#include "components/preferences/page_parts.h"
#include "components/progress_line.h"
#include "components/tick_slider.h"
#include "platform/detached_task.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/recorder/audio_setup_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {

namespace {

QString millis(double ms)
{
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
}

// "−23 ms", with a real minus sign, as the slider's labels write it.
QString signedMillis(int ms)
{
    // The number is negated because the sign is written in the text: -23 gives "−23 ms", and 0
    // gives "0 ms" without a sign.
    return (ms < 0 ? QStringLiteral("\u2212%1 ms").arg(-ms) : QStringLiteral("%1 ms").arg(ms));
}

// Brings its own leading " on ", so that it can be put straight after a figure. An invalid time
// gives an empty string and the sentence simply ends after the figure.
QString measuredOn(const QDateTime& when)
{
    return when.isValid() ? QStringLiteral(" on ") + when.toString(QStringLiteral("d MMM yyyy, HH:mm")) : QString();
}

} // namespace

// The widgets are made from top to bottom, then connected, and _refresh comes last because it
// writes to nearly all of them.
LatencyCalibrationForm::LatencyCalibrationForm(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _setup(context.audioSetup)
    , _playlist(context.playlist)
    , _practice(context.practice)
{
    setObjectName(QStringLiteral("latencyCalibration"));
    const ThemeData& theme = context.theme.themeData();
    const QColor neutral = withAlpha(theme.onSurface, 0.88);
    const QColor outline = withAlpha(theme.onSurface, 0.5);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);

    column->addWidget(preferencesSubheading(QStringLiteral("Latency"), this));
    _recordingLatency = preferencesParagraph(QString(), this);
    _recordingLatency->setObjectName(QStringLiteral("recordingLatency"));
    column->addWidget(_recordingLatency);

    column->addWidget(preferencesSubheading(QStringLiteral("Measure with a loopback"), this));
    column->addWidget(preferencesParagraph(
        QStringLiteral("Connect the output to the input with a cable, or hold the microphone close to a speaker, and "
                       "measure: Quorvel plays a short sweep three times and times its way back, to the sample."),
        this));
    auto* loopbackRow = new QHBoxLayout;
    loopbackRow->setSpacing(16);
    _loopback = new OutlinedButton(context.theme, QStringLiteral("Measure Round Trip"), Icons::mic, neutral, outline, this);
    _loopback->setObjectName(QStringLiteral("measureRoundTrip"));
    _loopbackProgress = new ProgressLine(context.theme, this);
    _loopbackProgress->setObjectName(QStringLiteral("loopbackProgress"));
    _loopbackProgress->setRoundedEnds(true);
    _loopbackProgress->setThickness(4);
    // No share of the work is given for the round trip; _refresh only shows and hides this line,
    // while _tapProgress gets a fraction.
    _loopbackProgress->setValue(std::nullopt);
    _loopbackProgress->setFixedWidth(200);
    loopbackRow->addWidget(_loopback);
    loopbackRow->addWidget(_loopbackProgress, 0, Qt::AlignVCenter);
    loopbackRow->addStretch(1);
    column->addLayout(loopbackRow);
    _loopbackResult = preferencesParagraph(QString(), this);
    _loopbackResult->setObjectName(QStringLiteral("loopbackResult"));
    column->addWidget(_loopbackResult);

    column->addWidget(preferencesSubheading(QStringLiteral("Tap along"), this));
    // Only the first of the keys is named in the text; with no key bound, general words take its
    // place.
    const QList<QKeyCombination> tapKeys = _practice.keysOf(PracticeIntent::TapAlongIntent);
    _tapIntro = preferencesParagraph(
        QStringLiteral("Without a cable: Quorvel plays %1 clicks. Press %2, Enter, Space or your pedal with each click "
                       "after the first %3, as evenly as you can. Escape stops it.")
            .arg(tap_along::kClicks)
            .arg(tapKeys.isEmpty() ? QStringLiteral("the tap key") : keyName(tapKeys.constFirst()))
            .arg(tap_along::kCountIn),
        this);
    column->addWidget(_tapIntro);
    auto* tapRow = new QHBoxLayout;
    tapRow->setSpacing(16);
    _tapAlong = new OutlinedButton(context.theme, QStringLiteral("Start Tap-Along"), Icons::playArrow, neutral, outline, this);
    _tapAlong->setObjectName(QStringLiteral("startTapAlong"));
    _tap = new FilledButton(QStringLiteral("Tap"), accentColor, Icons::touchApp, this);
    _tap->setObjectName(QStringLiteral("tapButton"));
    // The tooltip is read without a check, so the action of this intent must have one.
    _tap->setToolTip(*shortcutAction(PracticeIntent::TapAlongIntent).tooltip);
    _tap->setMinimumWidth(120);
    _tapProgress = new ProgressLine(context.theme, this);
    _tapProgress->setObjectName(QStringLiteral("tapProgress"));
    _tapProgress->setRoundedEnds(true);
    _tapProgress->setThickness(4);
    _tapProgress->setTrackColor(withAlpha(theme.onSurface, 0.12));
    _tapProgress->setFixedWidth(200);
    tapRow->addWidget(_tapAlong);
    tapRow->addWidget(_tap);
    tapRow->addWidget(_tapProgress, 0, Qt::AlignVCenter);
    tapRow->addStretch(1);
    column->addLayout(tapRow);
    _tapResult = preferencesParagraph(QString(), this);
    _tapResult->setObjectName(QStringLiteral("tapAlongResult"));
    column->addWidget(_tapResult);

    column->addWidget(preferencesSubheading(QStringLiteral("Metronome offset"), this));
    column->addWidget(preferencesParagraph(
        QStringLiteral("How long after its beat each click of the metronome sounds; before it when below zero. The "
                       "tap-along result sets it so that playing with the clicks lands on the orchestra's beat."),
        this));
    auto* offsetRow = new QHBoxLayout;
    offsetRow->setSpacing(16);
    _offset = new TickSlider(context.theme, Qt::Horizontal, this);
    _offset->setObjectName(QStringLiteral("metronomeOffset"));
    _offset->setAccessibleName(QStringLiteral("Metronome offset"));
    // suggestedOffsetMs clamps to the same limit, so a suggestion fits within the slider's range.
    const double limit = double(Metronome::kMaxClickOffset.count());
    _offset->setRealRange(-limit, limit, 1.0);
    _offset->setMajorTicks(100, true);
    _offset->setMinorTicks(false);
    _offset->setLabelFormatter([](double ms) { return signedMillis(int(std::lround(ms))); });
    _offset->setValueTooltip(true);
    _offset->setActiveColor(theme.highlight.lighter(160));
    _offset->setInactiveColor(withAlpha(theme.onSurface, 0.2));
    _offsetValue = new QLabel(this);
    _offsetValue->setObjectName(QStringLiteral("metronomeOffsetValue"));
    _offsetValue->setFont(textFont(14, QFont::Medium));
    _offsetValue->setMinimumWidth(64);
    _useTapAlong = new OutlinedButton(context.theme, QStringLiteral("Use Tap-Along"), Icons::touchApp, neutral, outline, this);
    _useTapAlong->setObjectName(QStringLiteral("useTapAlongOffset"));
    _offset->setFixedWidth(360);
    offsetRow->addWidget(_offset);
    offsetRow->addWidget(_offsetValue);
    offsetRow->addStretch(1);
    column->addLayout(offsetRow);
    auto* useRow = new QHBoxLayout;
    useRow->addWidget(_useTapAlong);
    useRow->addStretch(1);
    column->addLayout(useRow);

    // The button is not disabled here; _refresh does that once the provider reports that it is
    // calibrating.
    connect(_loopback, &QAbstractButton::clicked, this,
            [this] { startDetached(_calibrateLoopback(), QStringLiteral("measuring the round trip")); });
    // One button both starts and cancels. The provider is asked at the moment of the click, so the
    // choice does not hang on the caption.
    connect(_tapAlong, &QAbstractButton::clicked, this, [this] {
        if (_setup.isTapping())
            _setup.cancelTapAlong();
        else
            startDetached(_startTapAlong(), QStringLiteral("starting the tap-along"));
    });
    // A click takes the same way through the presenter as a key press does in eventFilter, so both
    // are handled as the same intent.
    connect(_tap, &QAbstractButton::clicked, this, [this] { _practice.trigger(PracticeIntent::TapAlongIntent); });
    // The slider works in doubles and the offset in whole milliseconds, so the value is rounded:
    // 12.6 is set as 13. The label beside the slider is written by _refresh, not here.
    connect(_offset, &TickSlider::realValueChanged, this,
            [this](double ms) { _playlist.setClickOffset(std::chrono::milliseconds(std::lround(ms))); });
    // The suggestion is worked out again at the click, so it is the current one that is set, and
    // nothing happens if there is none by then.
    connect(_useTapAlong, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<int> suggested = suggestedOffsetMs())
            _playlist.setClickOffset(std::chrono::milliseconds(*suggested));
    });
    connect(&_setup, &AudioSetupProvider::changed, this, &LatencyCalibrationForm::_refresh);
    connect(&_playlist, &PlaylistProvider::changed, this, &LatencyCalibrationForm::_refresh);
    _refresh();
}

LatencyCalibrationForm::~LatencyCalibrationForm() = default;

// _keysFrom is set only while the filter is installed, so hiding the form at other times cancels
// nothing. The filter is not removed here but by _followTapping, in the next _refresh that finds
// the tapping over.
void LatencyCalibrationForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A tap-along ends when its form goes out of sight (another page, the dialog closed, the
    // program quitting): nothing would take its taps.
    if (_keysFrom)
        _setup.cancelTapAlong();
}

QAbstractButton* LatencyCalibrationForm::loopbackButton() const
{
    return _loopback;
}

QAbstractButton* LatencyCalibrationForm::tapAlongButton() const
{
    return _tapAlong;
}

QAbstractButton* LatencyCalibrationForm::tapButton() const
{
    return _tap;
}

QAbstractButton* LatencyCalibrationForm::useTapAlongButton() const
{
    return _useTapAlong;
}

QString LatencyCalibrationForm::recordingLatencyText() const
{
    return _recordingLatency->text();
}

QString LatencyCalibrationForm::loopbackText() const
{
    return _loopbackResult->text();
}

QString LatencyCalibrationForm::tapAlongText() const
{
    return _tapResult->text();
}

QString LatencyCalibrationForm::offsetText() const
{
    return _offsetValue->text();
}

// Gives the offset that makes up for the player's lag, or nothing without a tap-along. With taps
// 62.4 ms after the clicks and 20 ms of reported output latency, the lag is 42.4 and the result
// -42: the clicks then sound 42 ms before the beat. With taps at 15 ms the lag is -5 and the
// result is 5, a later click.
std::optional<int> LatencyCalibrationForm::suggestedOffsetMs() const
{
    const std::optional<double> tapped = _setup.tapAlongOffsetMs();
    if (!tapped)
        return std::nullopt;
    // The taps follow the engine's clicks by the output's latency and by the player's own lag;
    // only the lag is the player's to make up for, since the orchestra is as late as the clicks.
    const double lag = *tapped - _setup.reportedOutputLatencyMs();
    const int limit = int(Metronome::kMaxClickOffset.count());
    return std::clamp(int(-std::lround(lag)), -limit, limit);
}

// Runs one loopback measurement and decides who words a failure. If the provider's text already
// begins with "Calibration failed", _startError stays empty and _refresh shows that text;
// otherwise the error is kept in _startError, which _refresh prefers. The prefix must therefore
// match the provider's wording.
QCoro::Task<void> LatencyCalibrationForm::_calibrateLoopback()
{
    QPointer<LatencyCalibrationForm> self(this);
    // From here on _refresh shows the text of this run in place of the stored measurement. The
    // refresh before the wait also takes an earlier error off the screen.
    _last = Method::loopback;
    _startError.clear();
    _refresh();
    const Result<audio::LoopbackResult> result = co_await _setup.calibrateLoopback();
    // The form may be gone after the wait, so no member is touched before this check.
    if (!self)
        co_return;
    // Failures the holder does not say itself (an engine that cannot start) are said here.
    if (!result && !_setup.calibrationText().startsWith(QStringLiteral("Calibration failed")))
        _startError = QStringLiteral("Calibration failed: ") + result.error();
    // _startError belongs to the form and no provider signals its change, so the redraw is asked
    // for by hand.
    _refresh();
}

// The awaited result tells only whether the tap-along started. The taps and the outcome come
// later, through the provider's signal and _refresh.
QCoro::Task<void> LatencyCalibrationForm::_startTapAlong()
{
    QPointer<LatencyCalibrationForm> self(this);
    _last = Method::tapAlong;
    _startError.clear();
    const Result<void> started = co_await _setup.startTapAlong();
    if (!self)
        co_return;
    if (!started)
        _startError = QStringLiteral("Tap-along failed: ") + started.error();
    // Shows a failed start, and if the tapping runs, makes sure through _followTapping that the
    // filter is in place.
    _refresh();
}

// _keysFrom serves both as the window whose keys are taken and as the mark that the filter is
// installed. Because of it, the many refreshes during one tap-along install the filter once, and
// it is removed once at the end.
void LatencyCalibrationForm::_followTapping()
{
    // The keys are the tap-along's, from anywhere in this window, only while it runs.
    const bool tapping = _setup.isTapping();
    if (tapping && !_keysFrom) {
        _keysFrom = window();
        // The filter sits on the application, so it sees a key before the focused widget does,
        // whichever widget that is.
        qApp->installEventFilter(this);
    } else if (!tapping && _keysFrom) {
        qApp->removeEventFilter(this);
        _keysFrom.clear();
    }
}

// The keys that start, continue or stop the practice count as taps too, so during a tap-along they
// do not do their usual work in this window. Escape is not decided here: eventFilter looks at it
// first, so it cancels even if it is bound to one of these intents.
bool LatencyCalibrationForm::_isTapKey(QKeyCombination key) const
{
    for (PracticeIntent intent : { PracticeIntent::TapAlongIntent, PracticeIntent::StartOrContinue, PracticeIntent::Stop }) {
        // The map's keys, also the stop keys that one-pedal mode leaves idle on the screen.
        if (_practice.keyMap().keysFor(intent).contains(key))
            return true;
    }
    return false;
}

bool LatencyCalibrationForm::eventFilter(QObject* watched, QEvent* event)
{
    // The events of the whole application pass through here while tapping, so all but the two key
    // types are let go first.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    // An application filter also sees objects that are not widgets, such as the native window a
    // key arrives at first. These are passed on, so that one press is not counted there and again
    // at the widget. Keys in other windows keep their normal meaning.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!_keysFrom || !widget || widget->window() != _keysFrom)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The combination includes the modifiers, so Ctrl+Escape is not taken for Escape.
    const QKeyCombination combination = key->keyCombination();
    const bool escape = combination == QKeyCombination(Qt::Key_Escape);
    if (!escape && !_isTapKey(combination))
        return QWidget::eventFilter(watched, event);
    // The tap keys are the tap-along's, not shortcuts or the focused button's.
    if (type == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as a normal press instead of firing a
        // shortcut. That press comes through this filter next, and only then is the tap made, so
        // one press is one tap.
        event->accept();
        return true;
    }
    // A key held down repeats, and each repeat would count as a tap, so repeats are dropped. They
    // are still swallowed by the return below and do not reach the focused widget.
    if (escape)
        _setup.cancelTapAlong();
    else if (!key->isAutoRepeat())
        _practice.trigger(PracticeIntent::TapAlongIntent, PracticePresenter::Source::key);
    return true;
}

// Redraws the form from the two providers and can be called at any time, as it works out each text
// anew. The filter is brought into line first, so the keys follow the same tapping state that is
// shown.
void LatencyCalibrationForm::_refresh()
{
    _followTapping();
    const int rate = _setup.currentPath().sampleRate;
    const LatencyEstimate latency = _setup.recordingLatency();
    // Frames become milliseconds at the current rate, with 48000 when there is none: 480 frames at
    // 48000 Hz give 10.0 ms.
    const QString figure = millis(double(latency.frames) * 1000.0 / (rate > 0 ? rate : 48000));
    // The source is compared as text. A value other than the two named here falls through to the
    // wording for latencies that the devices report.
    if (latency.source == QStringLiteral("loopback"))
        _recordingLatency->setText(QStringLiteral("Takes are lined up with the orchestra by %1, the round trip measured "
                                                  "with a loopback on these devices.")
                                       .arg(figure));
    else if (latency.source == QStringLiteral("tap-along"))
        _recordingLatency->setText(QStringLiteral("Takes are lined up with the orchestra by %1: your tap-along with the "
                                                  "input's reported latency. A loopback measures it exactly.")
                                       .arg(figure));
    else
        _recordingLatency->setText(QStringLiteral("Takes are lined up with the orchestra by %1, as the devices report "
                                                  "it. Devices are often wrong by several times: measure it below.")
                                       .arg(figure));

    const bool calibrating = _setup.isCalibrating();
    const bool tapping = _setup.isTapping();
    // The two methods exclude each other: a loopback cannot start during a tap-along or during
    // another loopback.
    _loopback->setEnabled(!calibrating && !tapping);
    _loopbackProgress->setVisible(calibrating);
    // A stored calibration is converted with its own sample rate, since its frames were counted at
    // that rate and the current one may differ.
    const std::optional<LatencyCalibration> loopback = _setup.loopbackCalibration();
    QString loopbackText;
    // A run made from this form comes before the stored measurement, and within it a failed start
    // comes before the provider's text.
    if (_last == Method::loopback)
        loopbackText = _startError.isEmpty() ? _setup.calibrationText() : _startError;
    else if (loopback)
        loopbackText = QStringLiteral("Measured: a round trip of %1%2.")
                           .arg(millis(double(loopback->frames) * 1000.0 / loopback->sampleRate), measuredOn(loopback->measuredAt));
    else
        loopbackText = QStringLiteral("Not measured on these devices.");
    _loopbackResult->setText(loopbackText);

    // Unlike the loopback button, this one stays enabled while tapping, because it is then the way
    // to cancel.
    _tapAlong->setEnabled(!calibrating);
    _tapAlong->setText(tapping ? QStringLiteral("Cancel Tap-Along") : QStringLiteral("Start Tap-Along"));
    _tapAlong->setAccessibleName(_tapAlong->text());
    _tapAlong->setGlyph(tapping ? Icons::stop : Icons::playArrow);
    _tap->setVisible(tapping);
    _tapProgress->setVisible(tapping);
    // The count-in clicks are not to be tapped: with 20 clicks and 4 of them counted in, 16 taps
    // would fill the line. The minimum below keeps extra taps from going past the end.
    const int wanted = tap_along::kClicks - tap_along::kCountIn;
    _tapProgress->setValue(std::min(1.0, double(_setup.tapsSoFar()) / wanted));
    // The first case that fits wins: a running tap-along, a start that failed, a run finished
    // here, a stored calibration, and last the text for none.
    QString tapText;
    if (tapping)
        tapText = QStringLiteral("%1 of %2 taps. %3").arg(_setup.tapsSoFar()).arg(wanted).arg(_setup.calibrationText());
    else if (_last == Method::tapAlong && !_startError.isEmpty())
        tapText = _startError;
    else if (_last == Method::tapAlong && _setup.lastTapAlong())
        tapText = _setup.calibrationText();
    else if (const std::optional<LatencyCalibration> tapped = _setup.tapAlongCalibration())
        tapText = QStringLiteral("Tapped: your taps follow the clicks by %1%2.")
                      .arg(millis(double(tapped->frames) * 1000.0 / tapped->sampleRate), measuredOn(tapped->measuredAt));
    else
        tapText = QStringLiteral("Not tapped on this output.");
    _tapResult->setText(tapText);

    const int offset = int(_playlist.metronome().clickOffset().count());
    // The handle is left alone while the user drags it, so that a refresh does not pull it away;
    // the label beside it still follows the offset.
    if (!_offset->isSliderDown())
        _offset->showRealValue(offset);
    _offsetValue->setText(signedMillis(offset));
    const std::optional<int> suggested = suggestedOffsetMs();
    // Without a tap-along there is nothing to offer, so the button is hidden. When the suggestion
    // is already the offset in force, it stays in view but disabled.
    _useTapAlong->setVisible(suggested.has_value());
    if (suggested) {
        _useTapAlong->setText(QStringLiteral("Use Tap-Along (%1)").arg(signedMillis(*suggested)));
        _useTapAlong->setAccessibleName(_useTapAlong->text());
        _useTapAlong->setEnabled(*suggested != offset);
    }
}

} // namespace quorvel

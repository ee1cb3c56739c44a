#pragma once
// The latency calibration on the "Audio" page: how far takes are moved to line up with the
// orchestra and where that figure comes from; the loopback measurement (a button, its progress,
// the round trip found or why none was); the tap-along for those without a loopback, tapped with
// the tap key, Enter, Space, the pedal or the "Tap" button (the keys reach the form while it
// runs, whatever has the focus; Escape cancels it); and the metronome offset, which the
// tap-along result can set.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace quorvel {

struct AppContext;
class AudioSetupProvider;
class FilledButton;
class OutlinedButton;
class PlaylistProvider;
class PracticePresenter;
class ProgressLine;
class TickSlider;

class LatencyCalibrationForm final : public QWidget {
    Q_OBJECT
public:
    explicit LatencyCalibrationForm(AppContext& context, QWidget* parent = nullptr);
    ~LatencyCalibrationForm() override;

    QAbstractButton* loopbackButton() const;
    QAbstractButton* tapAlongButton() const;
    QAbstractButton* tapButton() const;
    QAbstractButton* useTapAlongButton() const;
    TickSlider* offsetSlider() const { return _offset; }
    ProgressLine* loopbackProgress() const { return _loopbackProgress; }
    ProgressLine* tapProgress() const { return _tapProgress; }
    // What the form says: the latency the recorder uses, each calibration's outcome, the offset.
    QString recordingLatencyText() const;
    QString loopbackText() const;
    QString tapAlongText() const;
    QString offsetText() const;

    // The metronome offset the tap-along result suggests, in whole milliseconds: the clicks
    // sound as much earlier as the taps land after the clicks are heard.
    std::optional<int> suggestedOffsetMs() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Method { none, loopback, tapAlong };

    void _refresh();
    void _followTapping();
    bool _isTapKey(QKeyCombination key) const;
    QCoro::Task<void> _calibrateLoopback();
    QCoro::Task<void> _startTapAlong();

    AudioSetupProvider& _setup;
    PlaylistProvider& _playlist;
    PracticePresenter& _practice;
    QLabel* _recordingLatency;
    OutlinedButton* _loopback;
    ProgressLine* _loopbackProgress;
    QLabel* _loopbackResult;
    QLabel* _tapIntro;
    OutlinedButton* _tapAlong;
    FilledButton* _tap;
    ProgressLine* _tapProgress;
    QLabel* _tapResult;
    TickSlider* _offset;
    QLabel* _offsetValue;
    OutlinedButton* _useTapAlong;
    Method _last = Method::none;
    QString _startError;
    // The window whose keys go to the tap-along while it runs.
    QPointer<QWidget> _keysFrom;
};

} // namespace quorvel

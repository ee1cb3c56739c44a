#pragma once
// The preferences of the sound devices: the output and the input (the system's default, or one
// of those PortAudio lists), the buffer size, what is in use with the latencies the devices
// report, and what the window should know about a device that went away; below them the latency
// calibration (latency_calibration_form.h), and the orchestra's tuning. Each choice reaches the
// engine at once.
#include "components/preferences/preferences_page.h"

class QComboBox;
class QLabel;

namespace quorvel {

class AudioSetupProvider;
class LatencyCalibrationForm;
class TuningList;
class TuningProvider;

class AudioPage final : public PreferencesPage {
    Q_OBJECT
public:
    AudioPage(AppContext& context, QWidget* parent = nullptr);

    QString title() const override { return QStringLiteral("Audio"); }
    char16_t icon() const override;

    QComboBox* outputList() const { return _output; }
    QComboBox* inputList() const { return _input; }
    QComboBox* bufferList() const { return _buffer; }
    // The orchestra's tuning of every score without its own.
    TuningList* tuningList() const { return _tuning; }
    // The devices' notice, empty while all is as chosen.
    QString notice() const;
    // What is in use and its latency, as the page says it.
    QString inUseText() const;
    LatencyCalibrationForm* calibration() const { return _calibration; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _refresh();
    void _fillDevices(QComboBox* list, bool outputs, const QString& chosen);

    AudioSetupProvider& _setup;
    QLabel* _notice;
    QComboBox* _output;
    QComboBox* _input;
    QComboBox* _buffer;
    TuningProvider& _tunings;
    TuningList* _tuning;
    QLabel* _inUse;
    LatencyCalibrationForm* _calibration;
    bool _listed = false;
};

} // namespace quorvel

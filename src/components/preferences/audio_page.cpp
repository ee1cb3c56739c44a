/*
 * Lets the user pick the sound devices, the buffer size and the orchestra's tuning, and says what
 * is in use. A pick goes from a list to the setup provider; the page does not redraw there, but in
 * _refresh when the provider signals a change, so the lists show the provider's state rather than
 * the last click. The tuning makes the same round trip through its own provider. The constructor
 * fills the lists once, and the first showing of the page asks for the devices.
 */
#include "components/preferences/audio_page.h"

#include "components/app_context.h"
#include "components/drop_down_list.h"
#include "components/preferences/latency_calibration_form.h"
#include "components/preferences/page_parts.h"
#include "components/tuning_list.h"
#include "providers/tuning_provider.h"
#include "platform/detached_task.h"
#include "providers/recorder/audio_setup_provider.h"
#include "theme/fonts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// A rate of zero or less cannot be divided by, so 48000 Hz is used instead. 512 frames at 48000 Hz
// give 512 * 1000 / 48000 = 10.67, which msText writes as "10.7 ms".
double bufferMs(int frames, int rate)
{
    return double(frames) * 1000.0 / (rate > 0 ? rate : 48000);
}

QString msText(double ms)
{
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
}

} // namespace

// _notice and _inUse stay null until the body makes them, and _refresh writes to both, so its call
// must come after them.
AudioPage::AudioPage(AppContext& context, QWidget* parent)
    : PreferencesPage(parent)
    , _setup(context.audioSetup)
    , _notice(nullptr)
    , _output(new DropDownList(context.theme))
    , _input(new DropDownList(context.theme))
    , _buffer(new DropDownList(context.theme))
    , _tunings(context.tuning)
    , _tuning(new TuningList(context.theme, TuningList::Entries::tunings))
    , _inUse(nullptr)
    , _calibration(new LatencyCalibrationForm(context))
{
    setObjectName(QStringLiteral("audioPage"));
    QVBoxLayout* column = preferencesColumn(this);
    column->addWidget(preferencesHeading(title(), this));
    column->addWidget(preferencesParagraph(
        QStringLiteral("Quorvel plays the orchestra through the output and records your takes from the input. A smaller "
                       "buffer answers the keys sooner; a larger one is safer on a busy computer. Each choice takes "
                       "effect at once."),
        this));
    _notice = preferencesWarning(QString(), this);
    _notice->setObjectName(QStringLiteral("audioDeviceNotice"));
    column->addWidget(_notice);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(10);
    form->setColumnStretch(1, 1);
    const auto addRow = [&](const QString& label, QComboBox* list, const QString& name) {
        auto* caption = new QLabel(label, this);
        caption->setFont(textFont(13, QFont::Medium));
        caption->setBuddy(list);
        list->setObjectName(name);
        list->setAccessibleName(label);
        list->setMinimumHeight(32);
        list->setMinimumWidth(260);
        // With this policy the width does not follow the longest entry, so a long device name
        // cannot widen the page.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // An empty grid already counts one row, so the first caption lands in row 1 and each call
        // takes the next.
        const int row = form->rowCount();
        form->addWidget(caption, row, 0);
        form->addWidget(list, row, 1);
    };
    addRow(QStringLiteral("Output device"), _output, QStringLiteral("audioOutputList"));
    addRow(QStringLiteral("Input device"), _input, QStringLiteral("audioInputList"));
    addRow(QStringLiteral("Buffer size"), _buffer, QStringLiteral("audioBufferList"));
    addRow(QStringLiteral("Orchestra tuning"), _tuning, QStringLiteral("orchestraTuningList"));
    column->addLayout(form);
    _inUse = preferencesParagraph(QString(), this);
    _inUse->setObjectName(QStringLiteral("audioInUse"));
    column->addWidget(_inUse);
    column->addWidget(_calibration);
    column->addStretch(1);

    // Only the frame count is stored here; the text needs the sample rate, so _refresh writes it.
    for (int frames : AudioSetupProvider::kBufferSizes)
        _buffer->addItem(QString(), frames);
    // activated comes only from the user's choice, so the clear and setCurrentIndex calls of a
    // refresh are not sent back to the provider as picks.
    connect(_output, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { _setup.setOutputDevice(_output->itemData(index).toString()); });
    connect(_input, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { _setup.setInputDevice(_input->itemData(index).toString()); });
    connect(_buffer, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { _setup.setBufferFrames(_buffer->itemData(index).toInt()); });
    connect(&_setup, &AudioSetupProvider::changed, this, &AudioPage::_refresh);
    // A score may have its own on its score screen; this one is every other score's.
    connect(_tuning, &TuningList::tuningChosen, this, [this](std::optional<Tuning> tuning) {
        // A choice that carries no tuning leaves the global one as it is.
        if (tuning)
            _tunings.setGlobal(*tuning);
    });
    connect(&_tunings, &TuningProvider::changed, this, [this] { _tuning->showTuning(_tunings.global()); });
    _tuning->showTuning(_tunings.global());
    _refresh();
}

char16_t AudioPage::icon() const
{
    return Icons::speaker;
}

void AudioPage::showEvent(QShowEvent* event)
{
    PreferencesPage::showEvent(event);
    // The machine's devices are read when the page is first shown, off the window's thread.
    if (!_listed) {
        // Set before the task starts, so that showing the page again while the devices are being
        // read does not start a second reading.
        _listed = true;
        startDetached(_setup.refreshDevices(), QStringLiteral("listing the sound devices"));
    }
}

QString AudioPage::notice() const
{
    return _notice->text();
}

QString AudioPage::inUseText() const
{
    return _inUse->text();
}

// Each entry pairs the text shown with the bare device name. The name is what goes to the provider
// and what is searched for below, so suffixes such as " (default)" must stay in the text alone.
void AudioPage::_fillDevices(QComboBox* list, bool outputs, const QString& chosen)
{
    QList<std::pair<QString, QString>> entries { { QStringLiteral("System default"), QString() } };
    // An empty choice means the system default, which is already the first row.
    bool chosenListed = chosen.isEmpty();
    for (const audio::AudioDeviceInfo& device : _setup.devices()) {
        // A device without channels in this direction is left out: a microphone with 0 output
        // channels is not in the output list.
        if ((outputs ? device.outputChannels : device.inputChannels) <= 0)
            continue;
        const bool isDefault = outputs ? device.isDefaultOutput : device.isDefaultInput;
        entries.append({ isDefault ? device.name + QStringLiteral(" (default)") : device.name, device.name });
        chosenListed = chosenListed || device.name == chosen;
    }
    // A chosen device that is not there now stays shown as the choice, so that it is clear what
    // the program falls back from.
    if (!chosenListed)
        entries.append({ chosen + QStringLiteral(" (not connected)"), chosen });
    // The rows are compared first, so that a change elsewhere in the setup does not empty and
    // refill a list that is already right.
    bool same = entries.size() == list->count();
    // When the sizes differ, same is false at the start and the loop does not run, so no index
    // goes past the list.
    for (qsizetype i = 0; same && i < entries.size(); ++i)
        same = list->itemText(int(i)) == entries[i].first && list->itemData(int(i)).toString() == entries[i].second;
    if (!same) {
        list->clear();
        for (const auto& [text, name] : entries)
            list->addItem(text, name);
    }
    // findData gives -1 for a name it does not find, which becomes row 0, the system default.
    list->setCurrentIndex(std::max(list->findData(chosen), 0));
}

void AudioPage::_refresh()
{
    const audio::DeviceChoice& choice = _setup.choice();
    _fillDevices(_output, true, choice.output);
    _fillDevices(_input, false, choice.input);
    const int rate = _setup.currentPath().sampleRate;
    // All captions are rewritten each time, since the milliseconds change with the device's rate:
    // 256 frames are 5.3 ms at 48000 Hz and 5.8 ms at 44100 Hz.
    for (int i = 0; i < _buffer->count(); ++i) {
        const int frames = _buffer->itemData(i).toInt();
        _buffer->setItemText(i, QStringLiteral("%1 frames (%2)").arg(frames).arg(msText(bufferMs(frames, rate))));
    }
    _buffer->setCurrentIndex(std::max(_buffer->findData(choice.bufferFrames), 0));

    _notice->setText(_setup.notice());
    _notice->setVisible(!_setup.notice().isEmpty());

    QString inUse;
    const QString output = _setup.outputInUse();
    // An empty output name is read as no open device; the input and the latencies are then not
    // asked for.
    if (output.isEmpty()) {
        inUse = QStringLiteral("The devices open when a session starts or a calibration runs.");
    } else {
        inUse = QStringLiteral("Playing through \u201c%1\u201d at %2 Hz; the device reports %3 of output latency.")
                    .arg(output)
                    .arg(rate)
                    .arg(msText(_setup.reportedOutputLatencyMs()));
        const QString input = _setup.inputInUse();
        inUse += input.isEmpty()
            ? QStringLiteral(" There is no input: nothing can be recorded.")
            : QStringLiteral(" Recording from \u201c%1\u201d, which reports %2 of input latency.")
                  .arg(input, msText(_setup.reportedInputLatencyMs()));
    }
    inUse += QStringLiteral(" A device plugged in while Quorvel runs is listed after Quorvel starts again.");
    _inUse->setText(inUse);
}

} // namespace quorvel

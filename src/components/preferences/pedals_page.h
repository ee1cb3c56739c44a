#pragma once
// The preferences of the keys and pedals that drive the practice screen: every action of the
// practice presenter's table (rows added to the table appear here by themselves) with what is
// bound to it, "Learn" to bind the next key or MIDI pedal pressed (held half a second it is
// learnt as a hold, which may do something else than a press), "Clear", and "Reset to
// Defaults". A key or pedal that another action holds is given over only when the person says
// so. The MIDI inputs found are listed, with the controller threshold and the debounce time.
// Every change takes effect at once and is stored.
#include "components/preferences/preferences_page.h"

#include "actions/input_binding.h"
#include "components/question_dialog.h"

#include <QList>
#include <QPointer>
#include <QString>

class QLabel;
class QSpinBox;

namespace quorvel {

class Announcer;
class BindingLearner;
class MidiPedals;
class OutlinedButton;
class PracticePresenter;
class PreferenceStore;
class ThemeProvider;
struct MidiPedalEdge;

class PedalsPage final : public PreferencesPage {
    Q_OBJECT
public:
    PedalsPage(AppContext& context, QWidget* parent = nullptr);
    ~PedalsPage() override;

    QString title() const override { return QStringLiteral("Pedals"); }
    char16_t icon() const override;

    // The controls of the action with this id (its name in the table).
    OutlinedButton* learnButton(const QString& action) const;
    OutlinedButton* clearButton(const QString& action) const;
    // What is bound to the action, as the page writes it ("Enter, Page Down").
    QString bindingsText(const QString& action) const;
    // The action being learnt; empty while nothing is.
    QString learning() const { return _learning; }
    // What the page says about the last learning, or what it waits for.
    QString statusText() const;
    QString midiInputsText() const;
    OutlinedButton* resetButton() const { return _reset; }
    QSpinBox* thresholdBox() const { return _threshold; }
    QSpinBox* debounceBox() const { return _debounce; }
    // The question open about a key or pedal another action holds, or about the reset.
    QuestionDialog* question() const { return _question.data(); }

    // Learns the next key or pedal for the action, as its "Learn" does.
    void learn(const QString& action);
    void cancelLearning();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QString action;
        QString description;
        QLabel* bindings;
        OutlinedButton* learn;
        OutlinedButton* clear;
    };

    const Row* _row(const QString& action) const;
    void _refresh();
    void _refreshMidiInputs();
    void _setStatus(const QString& text);
    void _learnt(const InputBinding& binding);
    void _bind(const QString& action, const InputBinding& binding);
    void _askToReset();
    void _stopListening();

    const ThemeProvider& _theme;
    PracticePresenter& _practice;
    MidiPedals& _pedals;
    PreferenceStore& _preferences;
    BindingLearner* _learner;
    Announcer* _announcer;
    QList<Row> _rows;
    QLabel* _status;
    QLabel* _midiInputs;
    QSpinBox* _threshold;
    QSpinBox* _debounce;
    OutlinedButton* _reset;
    QString _learning;
    QPointer<QuestionDialog> _question;
    bool _listening = false;
};

} // namespace quorvel

#pragma once
// "T E M P O S: " and one round chip per tempo of the current section: the tempo in force
// filled, the default ringed, the tempo a change waits to take (the next beat, or the next start)
// ringed with dashes, tempos without stems faded while layers are on. A chip sets the
// section's tempo (or every section's, with "Change tempo for all sections" on).
#include "components/kit_button.h"

#include <QList>

class QLabel;

namespace quorvel {

class FlowLayout;
class PracticePresenter;

class CurrentTempoChip final : public KitButton {
    Q_OBJECT
public:
    CurrentTempoChip(int tempo, QWidget* parent = nullptr);

    int tempo() const { return _tempo; }
    void setLook(bool selected, bool isDefault, bool allowed, int padding);
    // The tempo a change waits to take.
    void setPending(bool pending);
    bool isPending() const { return _pending; }
    bool isSelected() const { return _selected; }
    bool isAllowed() const { return _allowed; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The tooltip, the accessible name and the cursor for whether the chip takes a press.
    void _describe();

    int _tempo;
    bool _selected = false;
    bool _default = false;
    bool _allowed = true;
    bool _pending = false;
    int _padding = 16;
};

class CurrentSectionTempos final : public QWidget {
    Q_OBJECT
public:
    explicit CurrentSectionTempos(PracticePresenter& practice, QWidget* parent = nullptr);

    QList<CurrentTempoChip*> chips() const { return _chips; }
    // Beside the heading while the orchestra is tuned away from 440 ("at A = 443 Hz"): the chips
    // name the recorded tempos, and its tooltip says how much faster or slower they are heard.
    QLabel* tuningNote() const { return _tuningNote; }

private:
    void _update();
    void _choose(int tempo);

    PracticePresenter& _practice;
    FlowLayout* _flow;
    QLabel* _tuningNote;
    QList<CurrentTempoChip*> _chips;
    QList<int> _shown;
};

} // namespace quorvel

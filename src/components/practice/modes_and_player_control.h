#pragma once
// The wide practice screen's middle row, two halves 32 pixels apart: at the left the modes (one
// pedal, "Change tempo for all sections" where the movement's sections share their tempos, the
// session button), the current section's tempos and its layer tempos; at the right the player
// control (faded while audio is reloaded). The section volume sits in the middle, over both.
// While the screen shows the row, the presenter's modes-row actions act: O opens the session
// dialog and Up / Down move the current section's volume by a tenth.
#include <QWidget>

class QLabel;

namespace quorvel {

class AllSectionsTempoSwitch;
class CurrentSectionTempos;
class IconButton;
class OnePedalMode;
class OpacityFade;
class PlayerControl;
class PracticePresenter;
class SectionVolume;
class ThemeProvider;

class ModesAndPlayerControl final : public QWidget {
    Q_OBJECT
public:
    ModesAndPlayerControl(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    OnePedalMode* onePedalMode() const { return _onePedal; }
    AllSectionsTempoSwitch* allSectionsTempo() const { return _allSections; }
    IconButton* sessionButton() const { return _session; }
    CurrentSectionTempos* sectionTempos() const { return _tempos; }
    QLabel* layerTempos() const { return _layerTempos; }
    PlayerControl* playerControl() const { return _player; }
    OpacityFade* playerFade() const { return _playerFade; }
    SectionVolume* sectionVolume() const { return _volume; }
    // Its parts in the order they are read: the left half, the section volume in the middle,
    // the player at the right.
    QList<QWidget*> readingOrder() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _update();
    void _placeVolume();

    PracticePresenter& _practice;
    OnePedalMode* _onePedal;
    AllSectionsTempoSwitch* _allSections;
    IconButton* _session;
    CurrentSectionTempos* _tempos;
    QLabel* _layerTempos;
    PlayerControl* _player;
    OpacityFade* _playerFade;
    SectionVolume* _volume;
};

} // namespace quorvel

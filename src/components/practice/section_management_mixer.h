#pragma once
// The lower half of the wide practice screen: at the left the current section's switches, its
// tempo ladder and, for a section with a page, that page with its progress line; at the right
// the mixer.
#include <QWidget>

namespace quorvel {

class GlobalMixer;
class LadderPanel;
class PageImageProgress;
class PracticePresenter;
class SectionManagement;
class ThemeProvider;

class SectionManagementMixer final : public QWidget {
    Q_OBJECT
public:
    SectionManagementMixer(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    SectionManagement* sectionManagement() const { return _management; }
    LadderPanel* ladder() const { return _ladder; }
    PageImageProgress* imageProgress() const { return _image; }
    GlobalMixer* mixer() const { return _mixer; }

private:
    void _update();

    PracticePresenter& _practice;
    SectionManagement* _management;
    LadderPanel* _ladder;
    PageImageProgress* _image;
    GlobalMixer* _mixer;
};

} // namespace quorvel

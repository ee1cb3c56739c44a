/*
 * Arranges the section switches, tempo ladder and page image in a left column beside the mixer.
 * The child widgets get the presenter and do their own work; this widget only decides, at each
 * change the watch reports, whether the page image is shown.
 */
#include "components/practice/section_management_mixer.h"

#include "actions/practice/practice_presenter.h"
#include "components/practice/global_mixer.h"
#include "components/practice/ladder_panel.h"
#include "components/practice/page_image_progress.h"
#include "components/practice/section_management.h"
#include "providers/playlist/playlist_provider.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvel {

SectionManagementMixer::SectionManagementMixer(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _management(new SectionManagement(theme, practice))
    , _ladder(new LadderPanel(theme, practice))
    , _image(new PageImageProgress(practice))
    , _mixer(new GlobalMixer(theme, practice))
{
    setObjectName(QStringLiteral("sectionManagementMixer"));
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(12);
    left->addWidget(_management);
    left->addWidget(_ladder);
    left->addWidget(_image);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(32);
    // Adding the column to the installed layout makes this widget the parent of the three widgets
    // in it. The equal stretch factors then share the width between the column and the mixer.
    layout->addLayout(left, 1);
    layout->addWidget(_mixer, 1);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &SectionManagementMixer::_update);
    // Has to follow the layout code: setVisible(true) on a widget that still has no parent would
    // open it as a window of its own.
    _update();
}

void SectionManagementMixer::_update()
{
    const Section* section = _practice.playlist().playlist().currentSection();
    _image->setVisible(section && section->sectionImage.has_value());
}

} // namespace quorvel

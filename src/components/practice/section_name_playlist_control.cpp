/*
 * Shows the current section's name and auto-continue label in the left half of a row and the
 * playlist control in the right half. Both texts are derived from the playlist in _update, which
 * runs once at construction and then at each change the watch reports.
 */
#include "components/practice/section_name_playlist_control.h"

#include "actions/practice/practice_presenter.h"
#include "components/fading_label.h"
#include "components/practice/playlist_control.h"
#include "components/practice/practice_text.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvel {

namespace {
const QColor offGrey = KitColors::grey700;
}

SectionNamePlaylistControl::SectionNamePlaylistControl(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _name(new FadingLabel)
    , _autoContinue(practiceLabel(QStringLiteral("Auto-Continue"), 15, QFont::Bold, greenColor))
    , _control(new PlaylistControl(theme, practice))
{
    setObjectName(QStringLiteral("sectionNamePlaylistControl"));
    _name->setObjectName(QStringLiteral("sectionName"));
    _name->setFont(textFont(26, QFont::Medium, 0.5));
    _autoContinue->setObjectName(QStringLiteral("autoContinueLabel"));

    auto* left = new QWidget;
    auto* leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(16);
    // The name takes the spare width and the label only what it needs, so hiding the label gives
    // its room to the name.
    leftLayout->addWidget(_name, 1);
    leftLayout->addWidget(_autoContinue);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(32);
    layout->addWidget(left, 1);
    layout->addWidget(_control, 1);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &SectionNamePlaylistControl::_update);
    _update();
}

void SectionNamePlaylistControl::_update()
{
    const Section* section = _practice.playlist().playlist().currentSection();
    // The replacement works on a copy, so the section keeps its own name: "slow_intro" is shown as
    // "slow intro". Without a section the name is empty.
    const QString name = section ? QString(section->name).replace(QLatin1Char('_'), QLatin1Char(' ')) : QString();
    if (_name->text() != name)
        _name->setText(name);
    // True only with a section, which is what makes the dereference in the colour choice below
    // valid. There, an unset autoContinue differs from false and so gets the green.
    const bool hasMarker = section && section->autoContinueMarker.has_value();
    _autoContinue->setVisible(hasMarker);
    if (hasMarker)
        setLabelColor(_autoContinue, section->autoContinue != false ? greenColor : offGrey);
}

} // namespace quorvel

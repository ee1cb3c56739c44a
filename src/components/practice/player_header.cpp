#include "components/practice/player_header.h"

#include "actions/practice/practice_presenter.h"
#include "components/icon_button.h"
#include "components/practice/count_in_control.h"
#include "components/practice/mode_switches.h"
#include "components/practice/recorder_controls.h"
#include "theme/fonts.h"

#include <QHBoxLayout>

namespace quorvel {

PlayerHeader::PlayerHeader(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _back(new IconButton(theme, Icons::arrowBack, QStringLiteral("Back to Score")))
    , _countIn(new CountInControl(theme, practice))
    , _mode(new PerformanceMode(theme, practice.watch()))
{
    setObjectName(QStringLiteral("playerHeader"));
    _back->setObjectName(QStringLiteral("backToScoreButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_back);
    layout->addSpacing(24);
    layout->addWidget(_countIn);
    layout->addStretch(1);
    if (practice.takes()) {
        _recorder = new RecorderControls(theme, practice);
        layout->addWidget(_recorder);
        layout->addSpacing(24);
        connect(_recorder, &RecorderControls::takesRequested, this, &PlayerHeader::takesRequested);
    }
    layout->addWidget(_mode);
    connect(_back, &QAbstractButton::clicked, this, &PlayerHeader::backRequested);
}

} // namespace quorvel

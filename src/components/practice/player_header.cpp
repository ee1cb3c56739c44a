#include "components/practice/player_header.h"

#include "actions/leave_practice.h"
#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/practice/mode_switches.h"
#include "actions/practice/practice_context.h"
#include "platform/detached_task.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QPointer>

namespace quorvel {

PlayerHeader::PlayerHeader(PracticeContext& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _back(new IconButton(practice.theme(), Icons::arrowBack, QStringLiteral("Back to Score")))
    , _mode(new PerformanceMode(practice.theme(), practice.watch()))
{
    setObjectName(QStringLiteral("playerHeader"));
    _back->setObjectName(QStringLiteral("backToScoreButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_back);
    layout->addStretch(1);
    layout->addWidget(_mode);
    connect(_back, &QAbstractButton::clicked, this, &PlayerHeader::_handleBackNavigation);
}

void PlayerHeader::_handleBackNavigation()
{
    if (!leaveNeedsSaveQuestion(_practice.playlist())) {
        _navigateBack();
        return;
    }
    const auto& ask = _practice.seams().askToSaveBeforeLeaving;
    if (!ask) {
        // Without the session screens there is no one to ask; the section files already hold
        // every change.
        _navigateBack();
        return;
    }
    QPointer<PlayerHeader> self(this);
    ask(this, [self] {
        if (self)
            self->_navigateBack();
    });
}

void PlayerHeader::_navigateBack()
{
    AppContext& app = _practice.app();
    startDetached(navigateBackToScore({ app.playlist, app.score, app.library, app.navigation }),
                  QStringLiteral("going back to the score"));
}

} // namespace quorvel

// The stand-ins of the practice screen's borrowed pieces.
#include "components/practice/practice_stand_ins.h"

#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/outlined_button.h"
#include "components/practice/current_section_tempos.h"
#include "components/practice/page_image_progress.h"
#include "components/practice/practice_text.h"
#include "components/separator_line.h"
#include "providers/navigation_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QVBoxLayout>

namespace quorvel {

// The lambdas capture nothing, so the returned seams can be copied and kept freely. The members
// not set here stay empty functions, and calling an empty std::function throws, so a caller has to
// test them first.
PracticeSeams practiceStandIns()
{
    PracticeSeams seams;
    seams.sectionTempos = [](AppContext& app) { return makeCurrentSectionTempos(app); };
    seams.imageProgress = [](AppContext& app) { return makePageImageProgress(app); };
    seams.sessionPanel = [](AppContext& app) { return makeEmptyPlaylistGuide(app); };
    return seams;
}

// A new widget without a parent on every call; the caller has to give it one or delete it. The
// same holds for the two factories below.
QWidget* makeCurrentSectionTempos(AppContext& app)
{
    return new CurrentSectionTempos(app);
}

QWidget* makePageImageProgress(AppContext& app)
{
    return new PageImageProgress(app);
}

QWidget* makeEmptyPlaylistGuide(AppContext& app)
{
    auto* guide = new QWidget;
    guide->setObjectName(QStringLiteral("emptyPlaylistGuide"));
    auto* layout = new QVBoxLayout(guide);
    layout->setContentsMargins(24, 32, 24, 24);
    layout->setSpacing(14);
    for (const QString& step : { QStringLiteral("1. Select a score from the library"),
                                 QStringLiteral("2. Add movement/movements to the playlist"),
                                 QStringLiteral("3. Press Start Session") }) {
        auto* line = practiceLabel(step, 18, QFont::Normal, withAlpha(Qt::white, 0.85));
        line->setAlignment(Qt::AlignCenter);
        layout->addWidget(line);
    }
    auto* separator = new SeparatorLine(24);
    separator->setFixedWidth(300);
    layout->addWidget(separator, 0, Qt::AlignHCenter);
    auto* back = new OutlinedButton(app.theme, QStringLiteral("back to Library"), Icons::arrowBack, Qt::white,
                                    app.theme.themeData().highlight);
    back->setObjectName(QStringLiteral("backToLibraryButton"));
    // Taken out of app so that the click handler refers to the provider alone and not to the
    // context; the provider has to outlive the guide.
    NavigationProvider& navigation = app.navigation;
    // With the button as the context object, the connection ends when the button is destroyed.
    QObject::connect(back, &QAbstractButton::clicked, back, [&navigation] { navigation.setNavigationIndex(NavigationProvider::library); });
    layout->addWidget(back, 0, Qt::AlignHCenter);
    // Takes up the spare height, so the steps and the button stay together at the top.
    layout->addStretch(1);
    return guide;
}

} // namespace quorvel

/*
 * Offers a score's addresses as flat text buttons with a bar between them. setAddresses() filters
 * what it is given and stores the result, and the click handlers read the stored addresses at the
 * moment of the press, so the buttons are wired once and a later call only swaps the data. Until
 * the first such call both buttons are blank, disabled and hidden.
 */
#include "components/score/score_links.h"

#include "platform/browser.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quorvel {

namespace {

QPushButton* linkButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(textFont(12, QFont::Medium, 0.5));
    // With the border gone, the underline is what shows keyboard focus.
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 4px 8px; }"
                                         " QPushButton:hover { color: #BDBDBD; }"
                                         " QPushButton:focus { text-decoration: underline; }"));
    return button;
}

// An empty address is no link either: the score documents carry "" for a missing part.
bool usable(const std::optional<QString>& address)
{
    return address && !address->trimmed().isEmpty();
}

} // namespace

ScoreLinks::ScoreLinks(Browser& browser, QWidget* parent)
    : QWidget(parent)
    , _browser(browser)
    , _full(linkButton(this))
    , _piano(linkButton(this))
{
    setObjectName(QStringLiteral("scoreLinks"));
    auto* bar = new QLabel(QStringLiteral("|"), this);
    bar->setFont(textFont(12));
    bar->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 150);"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addStretch(1);
    layout->addWidget(_full);
    layout->addWidget(bar);
    layout->addWidget(_piano);
    _after = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout->addSpacerItem(_after);
    connect(_full, &QPushButton::clicked, this, [this] {
        if (_fullUrl)
            (void)launchUrl(_browser, *_fullUrl);
    });
    connect(_piano, &QPushButton::clicked, this, [this] {
        if (_pianoUrl)
            (void)launchUrl(_browser, *_pianoUrl);
    });
    setAddresses(std::nullopt, std::nullopt);
}

void ScoreLinks::setCentred(bool centred)
{
    _after->changeSize(0, 0, centred ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer item does not tell its layout that it has changed; without this the layout would go
    // on using its cached sizes.
    layout()->invalidate();
}

void ScoreLinks::setAddresses(const std::optional<QString>& fullScoreUrl, const std::optional<QString>& pianoScoreUrl)
{
    // Missing, "" and "  " all become nullopt here, so has_value() alone decides text, enabled
    // state and visibility below.
    _fullUrl = usable(fullScoreUrl) ? fullScoreUrl : std::nullopt;
    _pianoUrl = usable(pianoScoreUrl) ? pianoScoreUrl : std::nullopt;
    _full->setText(_fullUrl ? QStringLiteral("Full Score") : QString());
    _piano->setText(_pianoUrl ? QStringLiteral("Piano Score") : QString());
    // ScoreNavigation reads isEnabled() to learn whether a link exists. Visibility would not do,
    // as a child of a hidden parent never counts as visible.
    _full->setEnabled(_fullUrl.has_value());
    _piano->setEnabled(_pianoUrl.has_value());
    _full->setVisible(_fullUrl.has_value());
    _piano->setVisible(_pianoUrl.has_value());
}

} // namespace quorvel

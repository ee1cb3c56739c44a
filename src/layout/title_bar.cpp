/*
 * Shows a bar whose content and colour follow the current screen, the selected score and the
 * playback. Changes in navigation, theme, score or playback all lead to _update, which reads the
 * whole state afresh, sets texts and visibility, then has _place position the children. No layout
 * manages the bar itself, so _place also runs on each resize. The button handlers read the score
 * or the settings when clicked, so no address is stored in them.
 */
#include "layout/title_bar.h"

#include "components/accessibility.h"
#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/score/score_links.h"
#include "layout/playback_status.h"
#include "platform/browser.h"
#include "platform/settings.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace quorvel {

namespace {

const QString performanceTitle = QStringLiteral("P E R F O R M A N C E  M O D E");
// The accessible name for the spaced title above, whose single letters a screen reader could spell
// out.
const QString performanceTitleName = QStringLiteral("Performance mode");

// Widths of the side areas. The left one is wider on the practice screen, where it holds the part
// buttons.
constexpr int practiceLeftWidth = 100;
constexpr int otherLeftWidth = 56;
constexpr int rightWidth = 100;

QLabel* titleLabel(QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setFont(textFont(15, QFont::Normal, 1));
    label->setStyleSheet(QStringLiteral("color: white;"));
    label->setAlignment(alignment | Qt::AlignVCenter);
    // Composer and title come from score data, so markup characters in them are shown as they are
    // and not taken as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// An address that is set but blank counts as missing, so no button is shown for it.
bool present(const std::optional<QString>& address)
{
    return address && !address->trimmed().isEmpty();
}

} // namespace

// The buttons take _left and _right as parents, so those members must stay declared before them in
// the class: members are initialised in declaration order, not in the order of this list.
TitleBar::TitleBar(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _left(new QWidget(this))
    , _pianoScore(new IconButton(context.theme, Icons::piano, QStringLiteral("Download Piano Score"), _left))
    , _fullScore(new IconButton(context.theme, Icons::libraryMusic, QStringLiteral("Download Full Score"), _left))
    , _right(new QWidget(this))
    , _support(new IconButton(context.theme, Icons::payment, QStringLiteral("Support Quorvel"), _right))
    , _bug(new IconButton(context.theme, Icons::bugReport, QStringLiteral("Report a bug"), _right))
    , _title(titleLabel(this, Qt::AlignHCenter))
    , _composer(titleLabel(this, Qt::AlignLeft))
    , _scoreTitle(titleLabel(this, Qt::AlignRight))
    , _links(new ScoreLinks(context.browser, this))
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(height);
    _title->setObjectName(QStringLiteral("titleText"));
    _composer->setObjectName(QStringLiteral("titleComposer"));
    _scoreTitle->setObjectName(QStringLiteral("titleScore"));
    _links->setCentred(true);

    for (IconButton* button : { _pianoScore, _fullScore, _support, _bug })
        button->setIconSize(20);
    _support->setHoverColor(context.theme.themeData().highlight);
    _bug->setHoverColor(redColor);
    // The stretch comes after the buttons here and before them on the right, which packs each
    // group against its outer edge. A hidden button takes no room, so a lone full score button
    // moves up to the left margin.
    auto* left = new QHBoxLayout(_left);
    left->setContentsMargins(8, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(_pianoScore);
    left->addWidget(_fullScore);
    left->addStretch(1);
    auto* right = new QHBoxLayout(_right);
    right->setContentsMargins(0, 0, 8, 0);
    right->setSpacing(0);
    right->addStretch(1);
    right->addWidget(_support);
    right->addWidget(_bug);

    // The score is looked up at the moment of the click, so the part opened belongs to the score
    // selected then. The optional is tested again before it is dereferenced.
    connect(_pianoScore, &QAbstractButton::clicked, this, [this] {
        if (const auto& score = _context.score.currentScore(); score && score->pianoScoreUrl)
            (void)launchUrl(_context.browser, *score->pianoScoreUrl);
    });
    connect(_fullScore, &QAbstractButton::clicked, this, [this] {
        if (const auto& score = _context.score.currentScore(); score && score->fullScoreUrl)
            (void)launchUrl(_context.browser, *score->fullScoreUrl);
    });
    connect(_support, &QAbstractButton::clicked, this, [this] { (void)launchUrl(_context.browser, _context.settings.donationLink); });
    connect(_bug, &QAbstractButton::clicked, this, [this] { (void)launchUrl(_context.browser, _context.settings.bugReportLink); });

    connect(&_context.navigation, &NavigationProvider::changed, this, &TitleBar::_update);
    connect(&_context.theme, &ThemeProvider::changed, this, &TitleBar::_update);
    connect(&_context.score, &ScoreProvider::changed, this, &TitleBar::_update);
    watchPlayback(_context.playlist, this, [this] { _update(); });
    // Fills the bar once, as the signals above report only later changes.
    _update();
}

QString TitleBar::title() const
{
    // isHidden() reflects what _update chose for the label itself. isVisible() would also be false
    // while the window is not yet shown, and the text would come back empty.
    return _title->isHidden() ? QString() : _title->text();
}

QString TitleBar::composerText() const
{
    return _composer->isHidden() ? QString() : _composer->text();
}

QString TitleBar::scoreTitleText() const
{
    return _scoreTitle->isHidden() ? QString() : _scoreTitle->text();
}

int TitleBar::leftAreaWidth() const
{
    return _context.navigation.currentIndex() == NavigationProvider::practice ? practiceLeftWidth : otherLeftWidth;
}

void TitleBar::_update()
{
    const NavigationProvider& navigation = _context.navigation;
    const int screen = navigation.currentIndex();
    const bool scoreScreen = screen == NavigationProvider::score;
    const bool practice = screen == NavigationProvider::practice;
    const PlaybackStatus playback = readPlaybackStatus(_context.playlist);
    // Performance mode counts only with something in the playlist and away from the library. It
    // can be true on the score screen too, where the centred title is hidden and the colour choice
    // below leaves it out.
    const bool performing = screen != NavigationProvider::library && playback.performanceMode && !playback.playlistEmpty;

    const std::optional<Score>& score = _context.score.currentScore();
    // The centred title and the three score items share the same stretch of the bar, so exactly
    // one of the two groups is left visible.
    _title->setVisible(!scoreScreen);
    _composer->setVisible(scoreScreen);
    _scoreTitle->setVisible(scoreScreen);
    _links->setVisible(scoreScreen);
    if (scoreScreen) {
        // Without a score the texts are emptied and the links cleared, so nothing of an earlier
        // score stays behind.
        _composer->setText(score ? score->composer.toUpper() : QString());
        _scoreTitle->setText(score ? score->shortTitle.toUpper() : QString());
        _links->setAddresses(score ? score->fullScoreUrl : std::nullopt, score ? score->pianoScoreUrl : std::nullopt);
    } else {
        _title->setText(performing ? performanceTitle : navigation.screens().at(screen).label);
        // Set only on a change because this method runs with every playback notice, and assistive
        // technology would otherwise be told of the same name again and again.
        setAccessibleNameIfChanged(_title, performing ? performanceTitleName : navigation.screens().at(screen).name);
    }

    _right->setVisible(practice);
    // The order of the tests matters: the address is read only once a score is known to exist.
    _pianoScore->setVisible(practice && score && present(score->pianoScoreUrl));
    _fullScore->setVisible(practice && score && present(score->fullScoreUrl));
    // Only a performing bar outside the score screen takes the playing section's colour; otherwise
    // it comes from the theme.
    const QColor color = performing && !scoreScreen ? sectionStateColor(playback.sectionState)
                                                    : AppColors::backroundColor(_context.theme.themeData());
    // The left area's width depends on the screen, so a change of screen needs a new placement
    // even when the bar keeps its size.
    _place();
    // The playback holder notifies every frame while it plays; the bar is painted again only
    // when its colour changes (the labels repaint themselves when their text does).
    if (color != _color) {
        // A default QColor is invalid, so the first call from the constructor also gets here and
        // gives the bar its colour.
        _color = color;
        update();
    }
}

void TitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _place();
}

void TitleBar::_place()
{
    const int left = leftAreaWidth();
    _left->setGeometry(0, 0, left, height);
    _right->setGeometry(width() - rightWidth, 0, rightWidth, height);
    // The title is centred on the whole bar, whatever the side areas hold.
    const int side = std::max(left, rightWidth);
    // The wider side is kept free at both ends, which keeps the centre true. A bar 1000 wide gives
    // a title from 100 to 900, whether the left area is 100 or 56. Below 200 the width would turn
    // negative, so it is held at 0.
    _title->setGeometry(side, 0, std::max(0, width() - 2 * side), height);
    // The score items split the same stretch: at 1000 wide each gets 800 / 3 = 266 pixels,
    // starting at 100, 366 and 632. The 2 pixels lost in the division stay free at the right.
    const int third = std::max(0, (width() - 2 * side) / 3);
    _composer->setGeometry(side, 0, third, height);
    _links->setGeometry(side + third, 0, third, height);
    _scoreTitle->setGeometry(side + 2 * third, 0, third, height);
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Uses the colour _update stored, so painting never has to read the playback state.
    painter.fillRect(rect(), _color);
    // A hairline under the bar separates it from the background picture.
    painter.fillRect(QRect(0, height - 1, width(), 1), atAlpha(KitColors::white, 14));
}

} // namespace quorvel

/*
 * Shows what TakesProvider reports about listening back and passes the user's actions to it. The
 * stop button, balance slider and comparison switch call the provider and leave the rest of the
 * card alone; its changed signal then runs _update, which reads the whole state afresh. Between
 * those signals a Scheduler ticker calls _followPosition to move the clock and the progress line.
 * Takes are looked up by id in each call and the pointers are not kept, so a take that has gone is
 * simply not found the next time.
 */
#include "components/practice/listen_back_card.h"

#include "components/filled_button.h"
#include "components/icon_button.h"
#include "components/practice/take_row.h"
#include "components/progress_line.h"
#include "components/tick_slider.h"
#include "platform/detached_task.h"
#include "platform/scheduler.h"
#include "providers/recorder/takes_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Plain text keeps a take's name from being read as markup. The label starts without a parent; the
// layout it is added to gives it one.
QLabel* cardLabel(const QString& name, int pixels, QFont::Weight weight, const QColor& color)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(textFont(pixels, weight));
    label->setTextFormat(Qt::PlainText);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    return label;
}

} // namespace

ListenBackCard::ListenBackCard(const ThemeProvider& theme, TakesProvider& takes, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
    , _takes(takes)
    , _scheduler(scheduler)
    , _title(cardLabel(QStringLiteral("listeningTitle"), 14, QFont::Medium, theme.themeData().onSurface))
    , _position(cardLabel(QStringLiteral("listeningPosition"), 13, QFont::Normal, withAlpha(theme.themeData().onSurface, 0.8)))
    , _stop(new IconButton(theme, Icons::stop, QStringLiteral("Stop listening")))
    , _progress(new ProgressLine(theme))
    , _balance(new TickSlider(theme, Qt::Horizontal))
    , _comparison(new QWidget)
    , _pair(cardLabel(QStringLiteral("comparisonPair"), 12, QFont::Normal, withAlpha(theme.themeData().onSurface, 0.8)))
    , _switch(new FilledButton(QStringLiteral("A \u21c4 B"), theme.themeData().highlight, Icons::compareArrows))
{
    setObjectName(QStringLiteral("listenBackCard"));
    const ThemeData& data = theme.themeData();
    _title->setWordWrap(false);
    _stop->setObjectName(QStringLiteral("stopListening"));
    _stop->setIconSize(20);
    _progress->setObjectName(QStringLiteral("listeningProgress"));
    _progress->setRoundedEnds(true);
    _progress->setThickness(3);
    _progress->setTrackColor(withAlpha(data.onSurface, 0.12));
    _progress->setValue(0.0);
    _balance->setObjectName(QStringLiteral("balanceSlider"));
    _balance->setAccessibleName(QStringLiteral("Balance, orchestra to take"));
    // 40 steps of 0.05 with 0.0 in the middle, the value a double-click sets.
    _balance->setRealRange(-1.0, 1.0, 0.05);
    _balance->setMajorTicks(20, false);
    _balance->setMinorTicks(false);
    _balance->setActiveColor(data.highlight.lighter(160));
    _balance->setInactiveColor(withAlpha(data.onSurface, 0.2));
    _balance->setToolTip(QStringLiteral("Orchestra and take; double-click for both at their recorded levels"));
    _switch->setObjectName(QStringLiteral("switchComparison"));
    _switch->setToolTip(QStringLiteral("Switch to the other take at the same place"));
    _switch->setAccessibleName(QStringLiteral("Switch between A and B"));

    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    head->addWidget(_title, 1);
    head->addWidget(_position);
    head->addWidget(_stop);

    auto* balanceRow = new QHBoxLayout;
    balanceRow->setContentsMargins(0, 0, 0, 0);
    balanceRow->setSpacing(10);
    QLabel* orchestra = cardLabel(QStringLiteral("balanceOrchestra"), 12, QFont::Medium, withAlpha(data.onSurface, 0.8));
    orchestra->setText(QStringLiteral("Orchestra"));
    QLabel* take = cardLabel(QStringLiteral("balanceTake"), 12, QFont::Medium, withAlpha(data.onSurface, 0.8));
    take->setText(QStringLiteral("Take"));
    orchestra->setBuddy(_balance);
    balanceRow->addWidget(orchestra);
    balanceRow->addWidget(_balance, 1);
    balanceRow->addWidget(take);

    // The row belongs to _comparison, so hiding that one widget removes the button and the text
    // together and the card closes the gap.
    auto* pairRow = new QHBoxLayout(_comparison);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(10);
    pairRow->addWidget(_switch);
    pairRow->addWidget(_pair, 1);
    _pair->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(8);
    layout->addLayout(head);
    layout->addWidget(_progress);
    layout->addLayout(balanceRow);
    layout->addWidget(_comparison);

    connect(_stop, &QAbstractButton::clicked, this, [this] { _takes.stopListening(); });
    connect(_balance, &TickSlider::realValueChanged, this, [this](double balance) { _takes.setBalance(balance); });
    // Only the provider is told here; the card shows the new balance when _update next reads it.
    connect(_balance, &TickSlider::doubleClicked, this, [this] { _takes.setBalance(0.0); });
    connect(_switch, &QAbstractButton::clicked, this,
            [this] { startDetached(_takes.switchComparison(), QStringLiteral("switching between two takes")); });
    connect(&takes, &TakesProvider::changed, this, &ListenBackCard::_update);
    // Comes last because it uses the widgets built above and may start the ticker at once, if a
    // take is already being heard.
    _update();
}

// The ticker's callback holds this card's pointer, so it must not run once the card is gone. The
// scheduler therefore has to outlive the card.
ListenBackCard::~ListenBackCard()
{
    _scheduler.stopTicker(_ticker);
}

QString ListenBackCard::titleText() const
{
    return _title->text();
}

QString ListenBackCard::positionText() const
{
    return _position->text();
}

// The label keeps its last text while the row is hidden, so visibility decides the answer.
// isVisibleTo leaves out whether the card itself is on screen, so a card not yet shown still
// reports its pair.
QString ListenBackCard::comparisonText() const
{
    return _comparison->isVisibleTo(this) ? _pair->text() : QString();
}

// Brings the card in line with the provider and ties the ticker to whether a take is heard. A
// ticker is started only while _ticker holds NoId, so repeated changes during one take don't add a
// second; exchanging the id for NoId on stopping lets the next take start one.
void ListenBackCard::_update()
{
    // Null when nothing plays and also when the id matches no take; both are shown as not
    // listening.
    const Take* heard = _takes.isListening() ? _takes.take(_takes.listeningTo()) : nullptr;
    _title->setText(heard ? QStringLiteral("Listening: ") + heard->name : QStringLiteral("Balance for listening back"));
    _stop->setVisible(heard != nullptr);
    _position->setVisible(heard != nullptr);
    _progress->setVisible(heard != nullptr);
    // While the user holds the slider, the provider's value must not pull it from under the
    // pointer.
    if (!_balance->isSliderDown())
        _balance->showRealValue(_takes.balance());
    const std::optional<TakesProvider::Comparison>& pair = _takes.comparison();
    const Take* a = pair ? _takes.take(pair->a) : nullptr;
    const Take* b = pair ? _takes.take(pair->b) : nullptr;
    // A comparison can be set while one of its takes is no longer found, so the row needs both.
    // The arrow goes after the take being heard, as in "A: First  ◀" above "B: Second". All four
    // texts are filled in by one arg call, so a name that contains "%2" stays as it is.
    _comparison->setVisible(a && b);
    if (a && b)
        _pair->setText(QStringLiteral("A: %1%2\nB: %3%4")
                           .arg(a->name, pair->heard == a->id ? QStringLiteral("  \u25c0") : QString(), b->name,
                                pair->heard == b->id ? QStringLiteral("  \u25c0") : QString()));
    // The place is read once per frame while a take plays, and not at all otherwise.
    if (heard && _ticker == Scheduler::NoId)
        _ticker = _scheduler.startTicker([this](qint64) { _followPosition(); });
    else if (!heard && _ticker != Scheduler::NoId)
        _scheduler.stopTicker(std::exchange(_ticker, Scheduler::NoId));
    // Fills in the clock and the line now instead of at the first tick; with no take heard it
    // returns at once.
    _followPosition();
}

// Runs on ticks as well as from _update, so it looks the take up again and leaves the widgets
// alone if there is none.
void ListenBackCard::_followPosition()
{
    const Take* heard = _takes.isListening() ? _takes.take(_takes.listeningTo()) : nullptr;
    if (!heard)
        return;
    const qint64 at = _takes.listeningPosition().count();
    // The length in milliseconds: 12.5 seconds gives 12500. The position is divided by it, so its
    // count has to be in milliseconds too.
    const qint64 length = qint64(heard->seconds() * 1000.0);
    const QString text = takeClock(at) + QStringLiteral(" / ") + takeClock(length);
    // Ticks that leave the clock text the same cause no work in the label.
    if (_position->text() != text)
        _position->setText(text);
    // 5000 of 12500 gives 0.4. A position past the end, such as 12600, would give 1.008 and is
    // held at 1.0; a take of length zero shows an empty line instead of dividing by zero.
    _progress->setValue(length > 0 ? std::clamp(double(at) / double(length), 0.0, 1.0) : 0.0);
}

void ListenBackCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData& data = _theme.themeData();
    painter.setPen(QPen(withAlpha(data.onSurface, 0.1), 1.0));
    painter.setBrush(withAlpha(data.onSurface, 0.06));
    // The one-pixel outline is centred on its path, so the path lies half a pixel inside: on a
    // card 300 wide it runs from 0.5 to 299.5 and the stroke fills 0 to 300 without being cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace quorvel

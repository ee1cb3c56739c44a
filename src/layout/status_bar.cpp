/*
 * Shows one line of texts on the theme's surface colour: a fixed block with version and connection
 * state, then a row of items whose number depends on the screen. The holders' change signals lead
 * to _update(), which reads the current state afresh, builds the whole list of texts and hands it
 * to _setItems(). That method fits the labels and separators to the list. A theme change needs no
 * new texts and only repaints.
 */
#include "layout/status_bar.h"

#include "components/app_context.h"
#include "components/fading_label.h"
#include "layout/playback_status.h"
#include "layout/status_texts.h"
#include "providers/app_connection.h"
#include "providers/app_update_service.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "providers/tuning_provider.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quorvel {

namespace {

FadingLabel* item(QWidget* parent)
{
    auto* label = new FadingLabel(QString(), parent);
    label->setObjectName(QStringLiteral("statusItem"));
    label->setFont(textFont(12));
    label->setColor(Qt::white);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return label;
}

QWidget* separator(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("statusSeparator"));
    line->setFixedSize(1, 16);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 77);"));
    return line;
}

} // namespace

StatusBar::StatusBar(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _version(item(this))
    , _status(item(this))
    , _items(new QHBoxLayout)
{
    setObjectName(QStringLiteral("statusBar"));
    setFixedHeight(height);
    auto* first = new QWidget(this);
    // With a fixed width the items start at the same place whatever the version and state texts
    // are: 18 + 230 + 12 = 260 pixels from the left.
    first->setFixedWidth(230);
    auto* firstLayout = new QHBoxLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    firstLayout->setSpacing(12);
    firstLayout->addWidget(_version);
    firstLayout->addWidget(_status, 1);
    firstLayout->addWidget(separator(first));

    _items->setContentsMargins(0, 0, 0, 0);
    _items->setSpacing(12);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 0, 18, 0);
    layout->setSpacing(12);
    layout->addWidget(first);
    layout->addLayout(_items, 1);

    connect(&_context.connection, &AppConnection::changed, this, &StatusBar::_update);
    connect(&_context.update, &AppUpdateService::changed, this, &StatusBar::_update);
    // The colour is read in paintEvent(), so a repaint is enough; qOverload<> picks the update()
    // without arguments.
    connect(&_context.theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
    connect(&_context.navigation, &NavigationProvider::changed, this, &StatusBar::_update);
    connect(&_context.score, &ScoreProvider::changed, this, &StatusBar::_update);
    connect(&_context.tuning, &TuningProvider::changed, this, &StatusBar::_update);
    watchPlayback(_context.playlist, this, [this] { _update(); });
    _update();
}

// Gives the texts from left to right, the version and the state first, without the separators.
QStringList StatusBar::itemTexts() const
{
    QStringList texts { _version->text(), _status->text() };
    for (const FadingLabel* label : _labels)
        texts << label->text();
    return texts;
}

void StatusBar::_update()
{
    _version->setText(QStringLiteral("Quorvel v.") + _context.update.currentVersion());
    _status->setText(QStringLiteral("App status: ") + _context.connection.statusName());
    const ScoreProvider& score = _context.score;
    // The list starts with the score's text on every screen, so it is never empty and the first
    // label stays once made.
    QStringList texts { currentScoreText(score.currentScore()) };
    const int screen = _context.navigation.currentIndex();
    if (screen == NavigationProvider::score) {
        texts << currentSectionText(score.currentMovement(), score.currentSection());
        if (const QString tuning = tuningText(_context.tuning.tuningFor(score.currentScoreId().value_or(QString())).hz);
            !tuning.isEmpty())
            texts << tuning;
    }
    if (screen == NavigationProvider::practice) {
        const PlaybackStatus playback = readPlaybackStatus(_context.playlist);
        if (playback.hasCurrentMovement) {
            // Only the score's section with the playing one's key decides the tempo mark: copying
            // every section of a large score at each notification of the playback holder would
            // take a large part of the window's time while playing.
            QList<Section> playing;
            // The list stays empty when no section is current or the score has none with that key;
            // practiceItems() is called all the same.
            if (playback.currentSection) {
                if (const Section* found = score.sectionByKey(playback.currentSection->key))
                    playing << *found;
            }
            texts << practiceItems(playback, playing);
        }
    }
    _setItems(texts);
}

// Keeps _labels and _separators equally long: the separator at an index stands before the label at
// that index, and the first is null because nothing precedes it.
void StatusBar::_setItems(const QStringList& texts)
{
    // The widgets are kept while the number of items stays; only their texts change.
    while (_labels.size() > texts.size()) {
        // Deleting a widget also takes it out of its layout, and deleting a null separator does
        // nothing.
        delete _labels.takeLast();
        delete _separators.takeLast();
    }
    while (_labels.size() < texts.size()) {
        if (!_labels.isEmpty()) {
            _separators << separator(this);
            _items->addWidget(_separators.last());
        } else {
            _separators << nullptr;
        }
        _labels << item(this);
        // Going from one text to three adds separator, label, separator, label. The third label
        // gets stretch 1 here, but the first still has the 1 from when it was last; the loop below
        // sets it to 0.
        _items->addWidget(_labels.last(), _labels.size() == texts.size() ? 1 : 0);
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        _labels[i]->setText(texts[i]);
        // Setting a stretch lays the whole window out again, even an unchanged one; the bar
        // updates many times a second while a section plays.
        const int stretch = i + 1 == texts.size() ? 1 : 0;
        // The last label alone takes the spare width, which keeps the items before it packed to
        // the left.
        if (_items->stretch(_items->indexOf(_labels[i])) != stretch)
            _items->setStretchFactor(_labels[i], stretch);
    }
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), _context.theme.themeData().surface);
}

} // namespace quorvel

/*
 * Shows why layers are not available, as a panel inside a modal dialog laid over the window. The
 * panel reads its texts again on each change of the playback and emits contentChanged only when
 * something shown differs; the dialog answers by measuring the panel and fixing its height anew. A
 * click on OK travels as accepted to the dialog, which clears the stored error and closes. An
 * event filter on the window keeps the dialog over it as it moves or is resized.
 */
#include "components/player/layers_error.h"

#include "components/flow_layout.h"
#include "components/player/playback_watch.h"
#include "components/player/practice_text.h"
#include "components/standart_button.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

// An empty list gives "[]", while no list at all gives "null".
QString LayersError::temposText(const std::optional<QList<int>>& tempos)
{
    if (!tempos)
        return QStringLiteral("null");
    QStringList numbers;
    for (int tempo : *tempos)
        numbers << QString::number(tempo);
    return QStringLiteral("[") + numbers.join(QStringLiteral(", ")) + QStringLiteral("]");
}

LayersError::LayersError(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* parent)
    : QWidget(parent)
    , _watch(watch)
    , _error(practiceLabel(QString(), 22, QFont::Medium, withAlpha(Qt::white, 0.8)))
    , _affected(new QWidget)
    , _affectedFlow(new FlowLayout(_affected))
    , _tempos(practiceLabel(QString(), 15, QFont::Normal, withAlpha(Qt::white, 0.8)))
    , _ok(new StandartButton(theme, QStringLiteral("OK"), Icons::close, greenColor, greenColor, [this] { emit accepted(); }))
{
    setObjectName(QStringLiteral("layersError"));
    _error->setObjectName(QStringLiteral("layersErrorText"));
    _error->setWordWrap(true);
    _tempos->setObjectName(QStringLiteral("availableTempos"));
    _tempos->setWordWrap(true);
    _affectedFlow->setItemSpacing(10);
    _affectedFlow->setLineSpacing(6);
    _ok->setObjectName(QStringLiteral("layersErrorOk"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 22);
    layout->setSpacing(16);
    // The layout hands these widgets to the panel as children, so the panel deletes them.
    layout->addWidget(_error);
    layout->addWidget(_affected);
    layout->addWidget(_tempos);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(&watch, &PlaybackWatch::changed, this, &LayersError::_update);
    _update();
}

// A fixed width sets the minimum width too, so the dialog's 600 is read back here. Only the width
// is taken from the widget, so a height fixed earlier does not influence the next measurement.
QSize LayersError::sizeHint() const
{
    // The dialog fixes the width; the wrapped error text decides the height at that width.
    const int width = minimumWidth() > 0 ? minimumWidth() : QWidget::sizeHint().width();
    return QSize(width, layout()->totalHeightForWidth(width));
}

QStringList LayersError::affectedSections() const
{
    return _affectedNames;
}

void LayersError::_update()
{
    const PlaylistProvider& playlist = _watch.playlist();
    // Kept from before the labels are set, to tell at the end whether either text changed.
    const QString before = _error->text() + _tempos->text();
    bool changed = false;
    setLabelText(_error, playlist.status().error());
    QStringList names;
    for (const Section& section : playlist.tempo().tempoIsNotInThoseSections())
        names << section.name;
    // The labels are thrown away and made again only when the names or their order differ, since
    // this runs on every change of the playback.
    if (names != _affectedNames) {
        _affectedNames = names;
        _affectedFlow->clear();
        if (!names.isEmpty()) {
            _affectedFlow->addWidget(practiceLabel(QStringLiteral("Affected sections: "), 15, QFont::Medium, withAlpha(Qt::white, 0.8)));
            for (const QString& name : names)
                _affectedFlow->addWidget(practiceLabel(name, 15, QFont::Bold, Qt::white));
        }
        _affected->setVisible(!names.isEmpty());
        changed = true;
    }
    const Section* section = playlist.playlist().currentSection();
    // Without a current section this reads "null", as for a section that has no list.
    setLabelText(_tempos, QStringLiteral("Available tempos: ") + temposText(section ? section->tempoRangeLayers : std::nullopt));
    if (changed || _error->text() + _tempos->text() != before) {
        // The dialog has fixed the panel's height, so telling the layout is not enough by itself;
        // the signal makes the dialog measure again.
        updateGeometry();
        emit contentChanged();
    }
}

void LayersError::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromRgba(0xF21C1C1E));
    painter.setPen(QPen(redColor, 2));
    // A 2-pixel pen lies half on each side of its path, so drawing 1 pixel inwards keeps the whole
    // border inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), BorderRad::small, BorderRad::small);
}

// The window is the dialog's parent, and its position and size are read here at once, so it must
// not be null.
LayersErrorDialog::LayersErrorDialog(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* window)
    : QDialog(window, Qt::FramelessWindowHint | Qt::Dialog)
    , _window(window)
    , _panel(new LayersError(theme, watch, this))
{
    setObjectName(QStringLiteral("layersErrorDialog"));
    setWindowTitle(QStringLiteral("Layers"));
    setAccessibleName(QStringLiteral("Layers are not available"));
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    _panel->setFixedWidth(panelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(_panel, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(_panel, &LayersError::accepted, this, [this, &watch] {
        // Cleared before the dialog closes, so that whatever answers the closing already finds no
        // error.
        watch.playlist().status().setError(QString());
        accept();
    });
    // The panel is as tall as its wrapped text needs at its width, whatever the text becomes.
    connect(_panel, &LayersError::contentChanged, this, &LayersErrorDialog::_fitPanel);
    window->installEventFilter(this);
    _cover();
    _fitPanel();
}

void LayersErrorDialog::_fitPanel()
{
    _panel->setFixedHeight(_panel->sizeHint().height());
}

void LayersErrorDialog::_cover()
{
    // The dialog is a window of its own and is placed in screen coordinates, so the parent's top
    // left corner is mapped to the screen first.
    setGeometry(QRect(_window->mapToGlobal(QPoint(0, 0)), _window->size()));
}

void LayersErrorDialog::showEvent(QShowEvent* event)
{
    _cover();
    _fitPanel();
    QDialog::showEvent(event);
    _panel->okButton()->setFocus(Qt::PopupFocusReason);
}

bool LayersErrorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A move matters as much as a resize, since the dialog does not travel with the window by
    // itself. The event is only watched, and still reaches the window unless the base class stops
    // it.
    if (watched == _window && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        _cover();
    return QDialog::eventFilter(watched, event);
}

void LayersErrorDialog::paintEvent(QPaintEvent*)
{
    // The window behind is dimmed, as under any dialog.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void LayersErrorDialog::mousePressEvent(QMouseEvent* event)
{
    // The press and the panel's geometry are both in the dialog's coordinates, so they compare
    // directly.
    if (!_panel->geometry().contains(event->position().toPoint()))
        reject();
    else
        QDialog::mousePressEvent(event);
}

} // namespace quorvel

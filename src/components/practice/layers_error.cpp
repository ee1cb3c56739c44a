#include "components/practice/layers_error.h"

#include "actions/practice/playback_watch.h"
#include "components/accessibility.h"
#include "components/flow_layout.h"
#include "components/practice/practice_text.h"
#include "components/standart_button.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

QString LayersError::temposText(const std::optional<QList<int>>& tempos)
{
    if (!tempos || tempos->isEmpty())
        return QStringLiteral("none");
    QStringList numbers;
    for (int tempo : *tempos)
        numbers << QString::number(tempo);
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" bpm");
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
    layout->addWidget(_error);
    layout->addWidget(_affected);
    layout->addWidget(_tempos);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(&watch, &PlaybackWatch::changed, this, &LayersError::_update);
    _update();
}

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
    const QString before = _error->text() + _tempos->text();
    bool changed = false;
    setLabelText(_error, playlist.status().error());
    QStringList names;
    for (const Section& section : playlist.tempo().tempoIsNotInThoseSections())
        names << section.name;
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
    setLabelText(_tempos, QStringLiteral("Available tempos: ") + temposText(section ? section->tempoRangeLayers : std::nullopt));
    if (changed || _error->text() + _tempos->text() != before) {
        updateGeometry();
        emit contentChanged();
    }
}

void LayersError::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Opaque: the window beneath, already dimmed, showed through at 5 % before, which no one
    // could see, and a blended fill this tall is split over Qt's worker threads (see the dialog).
    painter.setBrush(KitColors::dialogFill);
    painter.setPen(QPen(redColor, 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), BorderRad::small, BorderRad::small);
}

LayersErrorDialog::LayersErrorDialog(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* window)
    : QWidget(window)
    , _window(window)
    , _panel(new LayersError(theme, watch, this))
{
    setObjectName(QStringLiteral("layersErrorDialog"));
    setAccessibleName(QStringLiteral("Layers are not available"));
    markAsDialog(this);
    _panel->setFixedWidth(panelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(_panel, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(_panel, &LayersError::accepted, this, [this, &watch] {
        watch.playlist().showError(QString());
        accept();
    });
    // The panel is as tall as its wrapped text needs at its width, whatever the text becomes.
    connect(_panel, &LayersError::contentChanged, this, &LayersErrorDialog::_fitPanel);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { _keepFocus(now); });
    window->installEventFilter(this);
    hide();
}

void LayersErrorDialog::open()
{
    _before = QApplication::focusWidget();
    _cover();
    _fitPanel();
    show();
    raise();
    _panel->okButton()->setFocus(Qt::PopupFocusReason);
}

void LayersErrorDialog::accept()
{
    _close();
    emit accepted();
}

void LayersErrorDialog::reject()
{
    _close();
    emit rejected();
}

void LayersErrorDialog::_close()
{
    close();
    // The focus goes back where it was, as when a dialog window closes (the player's keys work
    // again at once).
    if (_before && _before->isVisible())
        _before->setFocus(Qt::PopupFocusReason);
}

void LayersErrorDialog::_fitPanel()
{
    _panel->setFixedHeight(_panel->sizeHint().height());
}

void LayersErrorDialog::_cover()
{
    setGeometry(_window->rect());
}

void LayersErrorDialog::_keepFocus(QWidget* now)
{
    // Something of the window beneath took the focus (a change of screen gives it to the screen
    // shown): its keys would act behind the dialog, so the focus comes back.
    if (isVisible() && now && now != this && now->window() == _window && !isAncestorOf(now))
        _panel->okButton()->setFocus(Qt::PopupFocusReason);
}

bool LayersErrorDialog::focusNextPrevChild(bool next)
{
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    // Tab and Backtab go round the dialog's own controls only.
    QList<QWidget*> chain;
    for (QWidget* widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
            chain << widget;
    }
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool LayersErrorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _window && event->type() == QEvent::Resize)
        _cover();
    return QWidget::eventFilter(watched, event);
}

bool LayersErrorDialog::event(QEvent* event)
{
    // Input that reaches the dialog goes no further: the window beneath is not to be used while
    // the dialog is open. Shortcuts still get their chance before (the screens' keys with Control
    // work over any dialog).
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!_panel->geometry().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            reject();
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            reject();
        event->accept();
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void LayersErrorDialog::paintEvent(QPaintEvent* event)
{
    // The window beneath is dimmed, as under any dialog. The dim is laid on in bands of fewer
    // than 96 rows: Qt splits a blended fill taller than that over its worker threads and waits
    // for the pieces, and on a small machine the hand-offs cost more than the blending.
    constexpr int band = 64;
    const QColor dim(0, 0, 0, 110);
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        for (int top = area.top(); top <= area.bottom(); top += band)
            painter.fillRect(QRect(area.left(), top, area.width(), std::min(band, area.bottom() + 1 - top)), dim);
    }
}

} // namespace quorvel

/*
 * Shows one message at a time over the bottom of its host widget and hides it when a scheduler
 * timer runs out. say() finds the bar through the window of any widget in it and passes a request
 * to showMessage, which replaces the text, the action and the timer together. The current request
 * is kept, as painting, placing and the action button read from it later.
 */
#include "components/message_bar.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace quorvel {

namespace {

constexpr int bottomGap = 16;

} // namespace

MessageBar::MessageBar(const ThemeProvider& theme, Scheduler& scheduler, QWidget& host)
    : QWidget(&host)
    , _theme(theme)
    , _scheduler(scheduler)
    , _host(host)
    , _text(new QLabel(this))
    , _action(new QPushButton(this))
{
    setObjectName(QStringLiteral("messageBar"));
    _text->setObjectName(QStringLiteral("messageBarText"));
    _text->setTextFormat(Qt::PlainText);
    _text->setWordWrap(true);
    _text->setFont(textFont(14));
    _text->setStyleSheet(QStringLiteral("color: white;"));
    _action->setObjectName(QStringLiteral("messageBarAction"));
    _action->setFlat(true);
    _action->setCursor(Qt::PointingHandCursor);
    _action->setFont(textFont(14, QFont::Medium, 0.5));
    connect(_action, &QPushButton::clicked, this, [this] {
        // The action is copied and the bar dismissed before it runs. The action may itself show a
        // new message, which would replace the stored request during the call, and dismissing
        // afterwards would hide that message.
        const auto action = _request.action;
        dismiss();
        if (action)
            action();
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(_text, 1);
    layout->addWidget(_action);
    host.installEventFilter(this);
    hide();
}

MessageBar::~MessageBar()
{
    // The timer's callback holds a pointer to this bar, so it must not outlive it.
    _scheduler.cancelTimer(_timer);
}

MessageBar* MessageBar::of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<MessageBar*>(QStringLiteral("messageBar"));
}

void MessageBar::say(const QWidget* widget, const QString& text, const QColor& background, int width)
{
    MessageBar* bar = of(widget);
    if (!bar)
        return;
    MessageBarRequest request;
    request.text = text;
    request.width = width;
    request.background = background;
    bar->showMessage(std::move(request));
}

void MessageBar::showMessage(MessageBarRequest request)
{
    // Otherwise the previous message's timer would cut the new message short.
    _scheduler.cancelTimer(_timer);
    _request = std::move(request);
    _text->setText(_request.text);
    setAccessibleName(_request.text);
    // The action reads in a light tint of the accent, which stays legible on every band colour.
    _action->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 10px; }"
                                          " QPushButton:hover { background: rgba(255, 255, 255, 20); border-radius: 4px; }")
                               .arg(cssColor(_request.actionColor.isValid() ? _request.actionColor : _theme.themeData().highlight.lighter(260))));
    _action->setText(_request.actionLabel);
    _action->setVisible(!_request.actionLabel.isEmpty());
    // Placed after the text and the action's visibility are set, since both affect the height the
    // layout asks for.
    _place();
    show();
    raise();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    _timer = _scheduler.startTimer(_request.duration, [this] {
        _timer = Scheduler::NoId;
        dismiss();
    });
}

void MessageBar::dismiss()
{
    _scheduler.cancelTimer(_timer);
    _timer = Scheduler::NoId;
    hide();
}

QString MessageBar::text() const
{
    return _text->text();
}

void MessageBar::_place()
{
    // Leaves 16 pixels on both sides but never goes below 120: for a request of 400, a host 1000
    // wide gives 400, one 300 wide gives 268, and one 100 wide gives 120.
    const int width = std::max(120, std::min(_request.width, _host.width() - 2 * bottomGap));
    const int wanted = layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width) : sizeHint().height();
    const int height = std::max(wanted, 48);
    setGeometry((_host.width() - width) / 2, _host.height() - bottomGap - height, width, height);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden bar can skip this, because showMessage places it afresh before showing it.
    if (watched == &_host && event->type() == QEvent::Resize && isVisible())
        _place();
    return QWidget::eventFilter(watched, event);
}

void MessageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_request.background.isValid() ? _request.background : KitColors::messageFill);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace quorvel

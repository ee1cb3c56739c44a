#include "layout/status_bar.h"

#include "components/app_context.h"
#include "providers/app_connection.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace quorvel {

namespace {

QLabel* item(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("statusItem"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    return label;
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedSize(1, 16);
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 77);"));
    return line;
}

} // namespace

StatusBar::StatusBar(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _version(item(this))
    , _status(item(this))
    , _score(item(this))
{
    setObjectName(QStringLiteral("statusBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(height);
    auto* first = new QWidget(this);
    first->setFixedWidth(230);
    auto* firstLayout = new QHBoxLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    firstLayout->setSpacing(12);
    firstLayout->addWidget(_version);
    firstLayout->addWidget(_status);
    firstLayout->addStretch(1);
    firstLayout->addWidget(separator(first));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 0, 18, 0);
    layout->setSpacing(12);
    layout->addWidget(first);
    layout->addWidget(_score);
    layout->addStretch(1);

    connect(&_context.connection, &AppConnection::changed, this, &StatusBar::_update);
    connect(&_context.theme, &ThemeProvider::changed, this, &StatusBar::_update);
    _update();
}

QStringList StatusBar::itemTexts() const
{
    return { _version->text(), _status->text(), _score->text() };
}

void StatusBar::_update()
{
    const ThemeData& theme = _context.theme.themeData();
    setStyleSheet(QStringLiteral("#statusBar { background: %1; } #statusItem { color: white; font-size: 12px; }")
                      .arg(cssColor(theme.surface)));
    _version->setText(QStringLiteral("Quorvel v.") + _context.appVersion);
    _status->setText(QStringLiteral("App status: ") + _context.connection.statusName());
    _score->setText(QStringLiteral("Current score: Not selected"));
}

} // namespace quorvel

/*
 * Holds a single content widget in a fixed-width column without margins and fills the area behind
 * it with the theme's surface colour, repainting when the theme changes.
 */
#include "components/my_drawer.h"

#include "providers/theme_provider.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

MyDrawer::MyDrawer(const ThemeProvider& theme, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
{
    setObjectName(QStringLiteral("myDrawer"));
    setFixedWidth(drawerWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void MyDrawer::setContent(QWidget* content)
{
    // Without this check, setting the same widget again would schedule the content for deletion
    // while it is still in use.
    if (content == _content)
        return;
    if (_content) {
        // Deleted later: the old content may be the one whose event led here.
        layout()->removeWidget(_content);
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    if (_content)
        layout()->addWidget(_content);
}

void MyDrawer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), _theme.themeData().surface);
}

} // namespace quorvel

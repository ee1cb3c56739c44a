#include "components/score/section_image_panel.h"

#include "components/app_context.h"
#include "components/progress_ring.h"
#include "providers/app_connection.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/fonts.h"

#include <QImageReader>
#include <QPainter>

namespace quorvel {

namespace {

const QString noImageText = QStringLiteral("No image yet");
const QString offlineText = QStringLiteral("Image is not available, app is offline");
const QColor ground(0xE0, 0xE0, 0xE0); // grey 300

} // namespace

SectionImagePanel::SectionImagePanel(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _spinner(new ProgressRing(context.theme, this))
{
    setObjectName(QStringLiteral("sectionImage"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _spinner->setDiameter(28);
    _spinner->setColor(QColor(0x61, 0x61, 0x61));
    _spinner->hide();
    connect(&context.score, &ScoreProvider::changed, this, &SectionImagePanel::_update);
    connect(&context.connection, &AppConnection::changed, this, &SectionImagePanel::_update);
    _update();
}

void SectionImagePanel::setFile(const std::optional<QString>& file)
{
    if (file == _file)
        return;
    _file = file;
    _update();
}

QString SectionImagePanel::shownText() const
{
    switch (_shows) {
    case Shows::noImageYet:
        return noImageText;
    case Shows::offline:
        return offlineText;
    default:
        return {};
    }
}

int SectionImagePanel::heightForWidth(int width) const
{
    return width * 9 / 16;
}

QSize SectionImagePanel::sizeHint() const
{
    return { 640, 360 };
}

QSize SectionImagePanel::minimumSizeHint() const
{
    return { 160, 90 };
}

void SectionImagePanel::_update()
{
    const std::optional<Section>& section = _context.score.currentSection();
    Shows shows = Shows::image;
    if (!section || !section->sectionImage)
        shows = Shows::noImageYet;
    else if (!_file)
        shows = _context.connection.status() == AppState::offline ? Shows::offline : Shows::waiting;
    if (shows == Shows::image && *_file != _decodedFile) {
        _decodedFile = *_file;
        QImageReader reader(*_file);
        reader.setAutoTransform(true);
        _image = reader.read();
        _scaled = QPixmap();
    }
    const bool changed = shows != _shows;
    _shows = shows;
    _spinner->setVisible(shows == Shows::waiting);
    setAccessibleName(shows == Shows::image ? QStringLiteral("Page where the section starts") : shownText());
    if (changed || shows == Shows::image)
        update();
}

void SectionImagePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _scaled = QPixmap();
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
}

void SectionImagePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ground);
    if (_shows == Shows::image) {
        if (_image.isNull())
            return;
        if (_scaled.isNull() || _scaled.devicePixelRatio() != devicePixelRatioF()) {
            const qreal ratio = devicePixelRatioF();
            _scaled = QPixmap::fromImage(
                _image.scaled(size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            _scaled.setDevicePixelRatio(ratio);
        }
        const QSizeF shown = _scaled.deviceIndependentSize();
        painter.drawPixmap(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), _scaled);
        return;
    }
    const QString text = shownText();
    if (text.isEmpty())
        return;
    if (_shows == Shows::noImageYet) {
        painter.setPen(_context.theme.themeData().secondary);
        painter.setFont(textFont(16));
    } else {
        painter.setPen(QColor(0, 0, 0, 138)); // black at 54 %
        painter.setFont(textFont(14));
    }
    painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace quorvel

/*
 * Shows the page of the current section, or a text or spinner in its place. _update picks one of
 * four states from the section, the file and the connection; painting then acts on that state
 * alone. The page picture is requested during painting and, once ready, triggers another paint
 * that draws it.
 */
#include "components/score/section_image_panel.h"

#include "components/app_context.h"
#include "components/page_pictures.h"
#include "components/progress_ring.h"
#include "providers/app_connection.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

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
    , _pages(new PagePictures(this))
    , _spinner(new ProgressRing(context.theme, this))
{
    setObjectName(QStringLiteral("sectionImage"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    // sizePolicy() returns a copy, so the flag is set on that copy and handed back; without it
    // layouts would not ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _spinner->setDiameter(28);
    _spinner->setColor(KitColors::grey700);
    _spinner->hide();
    connect(&context.score, &ScoreProvider::changed, this, &SectionImagePanel::_update);
    connect(&context.connection, &AppConnection::changed, this, &SectionImagePanel::_update);
    connect(_pages, &PagePictures::ready, this, [this](const QString& file) {
        // A picture may finish after the panel has moved on to another file; only the file on show
        // causes a repaint. An unset _file equals no name.
        if (_file == file)
            update();
    });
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
    // Used for both the painted text and the accessible name. Waiting has no text, as the spinner
    // stands for it.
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
    // Multiplied before dividing, as 9 / 16 alone is 0 in integers. A width of 640 gives 360, the
    // ratio of both size hints.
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

// A section without an image comes first, whatever the connection. A file that is present is shown
// even offline; the connection matters only while it is missing. The image state therefore implies
// that _file is set, which the painting code relies on when it dereferences it.
void SectionImagePanel::_update()
{
    const std::optional<Section>& section = _context.score.currentSection();
    Shows shows = Shows::image;
    if (!section || !section->sectionImage)
        shows = Shows::noImageYet;
    else if (!_file)
        shows = _context.connection.status() == AppState::offline ? Shows::offline : Shows::waiting;
    const bool changed = shows != _shows;
    _shows = shows;
    _spinner->setVisible(shows == Shows::waiting);
    setAccessibleName(shows == Shows::image ? QStringLiteral("Page where the section starts") : shownText());
    // Going from one page to another leaves the state equal, so the image state repaints every
    // time.
    if (changed || shows == Shows::image)
        update();
}

QSize SectionImagePanel::_pixels() const
{
    // In device pixels, so that pages stay sharp on scaled screens: 640 × 360 at a ratio of 1.5
    // asks for 960 × 540.
    return size() * devicePixelRatioF();
}

void SectionImagePanel::_requestPage()
{
    // Asked for as the panel is drawn, not as the score changes: starting a session changes the
    // current section just before the practice screen replaces this one, and a page made then
    // would take the cores from the practice screen's first frame. Only the page on show is
    // kept: the score screen moves between sections at the reader's pace.
    if (_shows != Shows::image || size().isEmpty()) {
        _pages->keepOnly({});
        return;
    }
    _pages->request(*_file, _pixels());
    _pages->keepOnly({ *_file });
}

void SectionImagePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout holds the spinner, so it is centred by hand on each resize.
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
}

void SectionImagePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ground);
    _requestPage();
    if (_shows == Shows::image) {
        // A file that is no image leaves the ground empty.
        _shown = _pages->toShow(*_file, _pixels(), _shown);
        if (!_shown.isNull())
            PagePictures::drawCentred(painter, _shown, devicePixelRatioF(), QRectF(rect()));
        return;
    }
    const QString text = shownText();
    // Only the waiting state gets here without a text; the ground is painted and the spinner draws
    // itself on top.
    if (text.isEmpty())
        return;
    if (_shows == Shows::noImageYet) {
        painter.setPen(_context.theme.themeData().secondary);
        painter.setFont(textFont(16));
    } else {
        painter.setPen(atAlpha(KitColors::black, 138)); // black at 54 %
        painter.setFont(textFont(14));
    }
    painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace quorvel

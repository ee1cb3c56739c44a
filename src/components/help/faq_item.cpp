/*
 * Draws a FAQ card with its clickable header and keeps the open state in step between them. The
 * header's checked state drives the rest: a click or setExpanded changes it, and its toggled
 * signal then records the state and shows or hides the body. The header works out its height from
 * the wrapped question, using the same text width for measuring and painting.
 */
#include "components/help/faq_item.h"

#include "components/help/help_blocks.h"
#include "components/kit_button.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {

constexpr int inner = 24;

// The question and its arrow as one button that opens and closes the answer.
class FaqHeader final : public KitButton {
public:
    FaqHeader(const QString& question, QWidget* parent)
        : KitButton(parent)
    {
        setObjectName(QStringLiteral("faqHeader"));
        setText(question);
        setAccessibleName(question);
        setCheckable(true);
        setFont(textFont(24, QFont::Normal, 2));
        setFocusPolicy(Qt::StrongFocus);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The 10000 only gives the wrapped text room to grow downwards. At width 400 the text gets
        // 296 pixels; a question lower than 32 pixels still makes an 80 pixel header, 32 for the
        // arrow plus 24 above and below.
        const QRect text = fontMetrics().boundingRect(QRect(0, 0, _textWidth(width), 10000), Qt::TextWordWrap, this->text());
        return std::max(text.height(), 32) + 2 * inner;
    }
    QSize sizeHint() const override { return { 400, heightForWidth(400) }; }
    QSize minimumSizeHint() const override { return { 200, heightForWidth(200) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered() || focusRingShown()) {
            painter.setPen(focusRingShown() ? QPen(atAlpha(KitColors::white, 150), 1.5) : Qt::NoPen);
            painter.setBrush(atAlpha(KitColors::white, isHovered() ? 10 : 0));
            // Inset by one pixel so that the 1.5 pixel ring, centred on this outline, is not cut
            // off at the widget's edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
        }
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(QRect(inner, inner, _textWidth(width()), height() - 2 * inner),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
        painter.setFont(iconFont(32));
        painter.setPen(atAlpha(KitColors::white, 200));
        painter.drawText(QRect(width() - inner - 32, 0, 32, height()), Qt::AlignCenter,
                         iconText(isChecked() ? Icons::expandLess : Icons::expandMore));
    }

private:
    // Takes off the outer insets, the gap before the arrow and the 32 pixel arrow: 104 in all. The
    // floor of 40 keeps the width positive in a very narrow header.
    static int _textWidth(int width) { return std::max(40, width - 3 * inner - 32); }
};

} // namespace

FaqItem::FaqItem(const QString& question, const QString& answer, QWidget* further, QWidget* parent)
    : QWidget(parent)
    , _question(question)
    , _header(new FaqHeader(question, this))
    , _body(new QWidget(this))
{
    setObjectName(QStringLiteral("faqItem"));
    auto* body = new QVBoxLayout(_body);
    // No top margin, since the header already leaves 24 pixels under the question.
    body->setContentsMargins(inner, 0, inner, inner);
    body->setSpacing(0);
    if (!answer.isEmpty()) {
        QLabel* text = helpParagraph(answer, _body);
        text->setObjectName(QStringLiteral("faqAnswer"));
        body->addWidget(text);
        body->addSpacing(24);
    }
    if (further) {
        // The card owns the block from here on and deletes it with the body.
        further->setParent(_body);
        body->addWidget(further);
    }
    // Hidden explicitly, so that showing the card does not show the body too; this matches
    // _expanded starting as false.
    _body->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_header);
    layout->addWidget(_body);
    connect(_header, &QAbstractButton::toggled, this, [this](bool open) {
        _expanded = open;
        _body->setVisible(open);
    });
}

void FaqItem::setExpanded(bool expanded)
{
    // Setting the state it already has emits nothing, so _expanded changes only through the
    // toggled signal.
    _header->setChecked(expanded);
}

void FaqItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(atAlpha(KitColors::white, 24), 1));
    painter.setBrush(atAlpha(KitColors::grey900, 190));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

} // namespace quorvel

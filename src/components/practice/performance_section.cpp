/*
 * Paints one section row from a single State value and works out its height, colours and marks.
 * The owner hands in a new State through setState(), which starts or skips the fade of the name,
 * refreshes the accessible texts and asks for a repaint. The public getters compute what is drawn
 * from that State, and paintEvent() uses the same getters for name and colours, so both agree. The
 * name has two opacities: the target, which is reported, and the running value, which is painted.
 */
#include "components/practice/performance_section.h"

#include "components/accessibility.h"
#include "theme/kit_colors.h"

#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace quorvel {

namespace {

const QColor markGrey = KitColors::grey700;
constexpr int markPixels = 16;
constexpr int markSlot = 26;

// Needs a marker, and an autoContinue that is anything but false. The border and the "continues"
// mark ask for true instead, so a row can have a green background without showing the mark.
bool continues(const Section& section)
{
    return section.autoContinueMarker.has_value() && section.autoContinue != false;
}

} // namespace

PerformanceSection::PerformanceSection(QWidget* parent)
    : KitButton(parent)
    , _nameFade(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(textFont(12));
    _nameFade->setDuration(300);
    connect(_nameFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _nameOpacity = value.toDouble();
        update();
    });
}

// Shares out what the window leaves after a fixed allowance for the rest of the sidebar. With a
// window of 900, 3 movements and 20 sections the allowance is 260 + 120 = 380, and 520 / 20 gives
// 26; with 10 sections the result would be 52 and is held at 40. No movements, or more than five,
// take 500. A window lower than the allowance gives a negative height, so the caller sets the
// lower limit.
qreal PerformanceSection::rowHeight(int windowHeight, int movements, int sections)
{
    const int gap = movements >= 1 && movements <= 5 ? 260 + 40 * movements : 500;
    if (sections <= 0)
        return maximumRowHeight;
    return std::min<qreal>(maximumRowHeight, qreal(windowHeight - gap) / sections);
}

void PerformanceSection::setState(const State& state)
{
    // Owners may pass the state again at every signal: an equal one costs no repaint and does not
    // disturb a running fade.
    if (state == _state)
        return;
    // A row given another section shows it at once; only a change of the same section fades.
    const bool sameSection = state.section.key == _state.section.key;
    // The keys have to be compared before this line, which overwrites the old one.
    _state = state;
    const double target = state.section.skipped && !state.performanceMode ? 0.3 : 1.0;
    if (target != _nameTarget) {
        _nameTarget = target;
        // A fade still running would go on writing _nameOpacity over the value set below.
        _nameFade->stop();
        if (isVisible() && sameSection) {
            // Starts from the opacity now on screen, so a skip that is undone halfway through its
            // fade turns back without a jump.
            _nameFade->setStartValue(_nameOpacity);
            _nameFade->setEndValue(target);
            _nameFade->start();
        } else {
            _nameOpacity = target;
        }
    }
    _describe();
    update();
}

QString PerformanceSection::shownName() const
{
    QString name = QString(_state.section.name).replace(QLatin1Char('_'), QLatin1Char(' '));
    return _state.lowerCase ? name.toLower() : name;
}

QColor PerformanceSection::background() const
{
    const QColor colour = continues(_state.section) ? greenColor : redColor;
    return withAlpha(colour, _state.current ? 1.0 : _state.overlayOpacity);
}

QColor PerformanceSection::borderColor() const
{
    if (_state.current)
        return Qt::white;
    return _state.section.autoContinue == true ? greenColor : redColor;
}

QStringList PerformanceSection::marks() const
{
    QStringList shown;
    if (_state.section.skipped)
        shown << QStringLiteral("skipped");
    if (_state.section.looped)
        shown << QStringLiteral("looped");
    if (_state.section.autoContinue == true)
        shown << QStringLiteral("continues");
    return shown;
}

QColor PerformanceSection::markColor(const QString& mark) const
{
    // Skip and loop are ignored in performance mode, and say so in grey.
    if (mark != QStringLiteral("continues") && _state.performanceMode)
        return markGrey;
    return Qt::white;
}

// Puts into words what the row otherwise shows by colour and icons, for example "current section,
// looped, continues". The marks are named in performance mode too, where skip and loop are only
// greyed.
void PerformanceSection::_describe()
{
    setAccessibleNameIfChanged(this, shownName());
    QStringList parts;
    if (_state.current)
        parts << QStringLiteral("current section");
    for (const QString& mark : marks())
        parts << mark;
    setAccessibleDescriptionIfChanged(this, parts.join(QStringLiteral(", ")));
}

void PerformanceSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background());
    painter.drawRoundedRect(box, 4, 4);
    if (isHovered() || isDown()) {
        painter.setBrush(withAlpha(Qt::white, isDown() ? 0.12 : 0.06));
        painter.drawRoundedRect(box, 4, 4);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(borderColor(), _state.current ? 1.5 : 0.5));
    painter.drawRoundedRect(box, 4, 4);
    if (focusRingShown()) {
        painter.setPen(QPen(withAlpha(Qt::white, 0.8), 1, Qt::DotLine));
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 3, 3);
    }

    // Name and marks share the width 3 to 2, or 2 to 3 for a skipped section.
    const qreal inner = box.width() - 16;
    // A row 200 wide has an inner width of 198 - 16 = 182, so the name gets 109.2, or 72.8 when
    // skipped.
    const qreal nameWidth = inner * (_state.section.skipped ? 2.0 : 3.0) / 5.0;
    const QRectF nameBox(box.left() + 8, box.top(), nameWidth, box.height());
    const QString name = shownName();
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    QColor ink = withAlpha(Qt::white, _nameOpacity);
    if (metrics.horizontalAdvance(name) > nameBox.width()) {
        // Too long: the end fades out instead of being cut hard.
        QLinearGradient fade(nameBox.topLeft(), nameBox.topRight());
        fade.setColorAt(0.0, ink);
        fade.setColorAt(0.8, ink);
        fade.setColorAt(1.0, withAlpha(Qt::white, 0.0));
        // Text is drawn with the pen, so a pen made from the gradient brush fades the letters
        // themselves: full ink up to 80 percent of the name's box, nothing at its right edge.
        painter.setPen(QPen(QBrush(fade), 1));
    } else {
        painter.setPen(ink);
    }
    painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);

    // Marks in their three columns at the right: skip, loop, continue.
    painter.setFont(iconFont(markPixels));
    const qreal markTop = box.center().y() - markPixels / 2.0;
    const struct {
        QString name;
        bool shown;
        int column;
    } columns[] = {
        { QStringLiteral("skipped"), _state.section.skipped, 0 },
        { QStringLiteral("looped"), _state.section.looped, 1 },
        { QStringLiteral("continues"), _state.section.autoContinue == true, 2 },
    };
    for (const auto& slot : columns) {
        if (!slot.shown)
            continue;
        // Slots are counted back from the right edge and the icon is centred in its slot by (26 -
        // 16) / 2 = 5. Column 0 starts 79 pixels from the right, column 1 at 53 and column 2 at
        // 27. A missing mark leaves its slot empty, so the others do not move.
        const qreal left = box.right() - 6 - (3 - slot.column) * markSlot + (markSlot - markPixels) / 2.0;
        const QRectF at(left, markTop, markPixels, markPixels);
        const QColor colour = markColor(slot.name);
        painter.setPen(colour);
        if (slot.name == QStringLiteral("skipped")) {
            // A play mark, crossed out.
            painter.drawText(at, Qt::AlignCenter, iconText(Icons::playArrow));
            painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(at.topLeft() + QPointF(2, 2), at.bottomRight() - QPointF(2, 2));
        } else {
            painter.drawText(at, Qt::AlignCenter, iconText(slot.name == QStringLiteral("looped") ? Icons::repeat : Icons::arrowForward));
        }
    }
}

} // namespace quorvel

/*
 * Builds one row of the session list and reports what is pressed in it. The constructor makes the
 * parts from the row's own session: a button painted with name and time, a chip for the kind, and
 * the load and delete buttons. Presses leave the row as loadRequested or deleteRequested without
 * arguments, so a listener reads session() to learn which session is meant. The row itself paints
 * only its background, which follows the pointer through _hovered. The texts are set once, so a
 * session that changes needs a new row.
 */
#include "components/sessions/session_list_entry.h"

#include "components/icon_button.h"
#include "components/kit_button.h"
#include "components/sessions/session_type_colors.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>

namespace quorvel {

namespace {

// The name and the time as one button: a press anywhere on them loads the session.
class SessionNameButton final : public KitButton {
public:
    // The name is stored as the button's text, where paintEvent and assistive technology find it;
    // the time is kept apart because it is painted in its own size and spoken in the description.
    SessionNameButton(const QString& name, const QString& time, QWidget* parent)
        : KitButton(parent)
        , _time(time)
    {
        setObjectName(QStringLiteral("sessionName"));
        setText(name);
        setAccessibleName(name);
        setAccessibleDescription(QStringLiteral("Saved ") + time + QStringLiteral(". Press to load the session."));
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The height is the same in both hints and the vertical policy is Fixed, so rows stay equally
    // high; only the width gives way, down to 60.
    QSize sizeHint() const override { return { 120, 48 }; }
    QSize minimumSizeHint() const override { return { 60, 48 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (focusRingShown()) {
            painter.setPen(QPen(atAlpha(KitColors::white, 160), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
        const QRect box = rect().adjusted(4, 2, -4, -2);
        const QFont nameFont = textFont(16);
        const QFont timeFont = textFont(12);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics timeMetrics(timeFont);
        // Centres the two lines as one block with a gap of 2. In a box 44 high with lines of 20
        // and 15, (44 - 20 - 2 - 15) / 2 puts the name 3 below the top of the box.
        const int top = box.top() + (box.height() - nameMetrics.height() - 2 - timeMetrics.height()) / 2;
        painter.setFont(nameFont);
        painter.setPen(Qt::white);
        painter.drawText(QRect(box.left(), top, box.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(text(), Qt::ElideRight, box.width()));
        painter.setFont(timeFont);
        painter.setPen(atAlpha(KitColors::white, 150));
        painter.drawText(QRect(box.left(), top + nameMetrics.height() + 2, box.width(), timeMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, _time);
    }

private:
    QString _time;
};

} // namespace

// The locale is fixed, so month names stay English whatever the desktop's language is.
QString sessionListTime(const QDateTime& timestamp)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(timestamp, QStringLiteral("MMM d, yyyy HH:mm"));
}

// The parameter is moved into _session first, so the later initialisers must read _session. This
// relies on _session being declared before the widgets in the class.
SessionListEntry::SessionListEntry(const ThemeProvider& theme, UserSession session, QWidget* parent)
    : QWidget(parent)
    , _session(std::move(session))
    , _name(new SessionNameButton(_session.shownName(), sessionListTime(_session.timestamp), this))
    , _chip(new QLabel(sessionTypeDisplayName(_session.type), this))
    , _load(new IconButton(theme, Icons::play, QStringLiteral("Load Session"), this))
    , _delete(new IconButton(theme, Icons::trash, QStringLiteral("Delete Session"), this))
{
    setObjectName(QStringLiteral("sessionListEntry"));
    const QColor chip = sessionTypeColors(_session.type).chip;
    _chip->setObjectName(QStringLiteral("sessionTypeChip"));
    _chip->setFont(textFont(12, QFont::Medium, 0.3));
    _chip->setAlignment(Qt::AlignCenter);
    // The text and the outline share %1, a lighter tone of the chip colour; %2 is the same colour
    // at 15 percent as the fill.
    _chip->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 12px;"
                                        " padding: 3px 10px; background: %2; }")
                             .arg(cssColor(chip.lighter(150)), cssColor(withAlpha(chip, 0.15))));
    _load->setObjectName(QStringLiteral("loadSessionButton"));
    _load->setIconColor(greenColor.lighter(140));
    _load->setAccessibleName(QStringLiteral("Load Session ") + _session.name);
    _delete->setObjectName(QStringLiteral("deleteSessionButton"));
    _delete->setIconColor(redColor.lighter(130));
    _delete->setAccessibleName(QStringLiteral("Delete Session ") + _session.name);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 8, 4);
    layout->setSpacing(8);
    // Only the name stretches, which keeps the chip and the two buttons together at the right
    // edge.
    layout->addWidget(_name, 1);
    layout->addWidget(_chip);
    layout->addSpacing(8);
    layout->addWidget(_load);
    layout->addWidget(_delete);

    connect(_name, &QAbstractButton::clicked, this, &SessionListEntry::loadRequested);
    connect(_load, &QAbstractButton::clicked, this, &SessionListEntry::loadRequested);
    connect(_delete, &QAbstractButton::clicked, this, &SessionListEntry::deleteRequested);
}

void SessionListEntry::enterEvent(QEnterEvent* event)
{
    _hovered = true;
    update();
    QWidget::enterEvent(event);
}

void SessionListEntry::leaveEvent(QEvent* event)
{
    _hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void SessionListEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // White at a low alpha lightens whatever lies behind the row: 8 of 255 at rest, 18 under the
    // pointer.
    painter.setBrush(atAlpha(KitColors::white, _hovered ? 18 : 8));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace quorvel

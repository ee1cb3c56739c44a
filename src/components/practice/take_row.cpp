/*
 * Keeps a copy of one take and of how it stands to what is heard, and turns clicks into signals
 * that carry the take's id. display() brings in new state; the button handlers read the stored
 * copy when clicked, so they are connected once and stay right for whatever take is shown.
 * Renaming swaps the name label for a field, and both the key filter and the field's
 * editingFinished signal lead to _endRename, where just the first of them counts. The row does not
 * alter its take: a star or a new name appears when display() is called with it.
 */
#include "components/practice/take_row.h"

#include "components/fading_label.h"
#include "components/icon_button.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {

constexpr int kButtonIcon = 18;

// The button has no parent here; the layouts built in the constructor hand it to the row, which
// then owns it.
IconButton* rowButton(const ThemeProvider& theme, char16_t icon, const QString& tooltip, const QString& name)
{
    auto* button = new IconButton(theme, icon, tooltip);
    button->setObjectName(name);
    button->setIconSize(kButtonIcon);
    return button;
}

} // namespace

QString takeClock(qint64 ms)
{
    // Part seconds are cut off and a negative length counts as zero: 19999 ms gives 0:19, 65000 ms
    // gives 1:05 and -5 ms gives 0:00. Minutes run on past sixty, so an hour reads 60:00.
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TakeRow::TakeRow(const ThemeProvider& theme, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
    , _star(rowButton(theme, Icons::starBorder, QStringLiteral("Star this take"), QStringLiteral("takeStar")))
    , _letter(new QLabel)
    , _name(new FadingLabel)
    , _edit(new QLineEdit)
    , _detail(new FadingLabel)
    , _listen(rowButton(theme, Icons::playArrow, QStringLiteral("Listen with the orchestra"), QStringLiteral("takeListen")))
    , _compare(rowButton(theme, Icons::compareArrows, QStringLiteral("Compare with the take you hear (A/B)"),
                         QStringLiteral("takeCompare")))
    , _rename(rowButton(theme, Icons::edit, QStringLiteral("Rename"), QStringLiteral("takeRename")))
    , _export(rowButton(theme, Icons::saveAlt, QStringLiteral("Export the mix to a WAV or FLAC file"),
                        QStringLiteral("takeExport")))
    , _delete(rowButton(theme, Icons::trash, QStringLiteral("Delete"), QStringLiteral("takeDelete")))
{
    setObjectName(QStringLiteral("takeRow"));
    const ThemeData& data = theme.themeData();
    _letter->setObjectName(QStringLiteral("takeLetter"));
    _letter->setFont(textFont(13, QFont::Bold));
    _letter->setVisible(false);
    _name->setObjectName(QStringLiteral("takeName"));
    _name->setFont(textFont(14, QFont::Medium));
    _name->setColor(data.onSurface);
    _edit->setObjectName(QStringLiteral("takeNameEdit"));
    _edit->setAccessibleName(QStringLiteral("Take name"));
    _edit->setFont(textFont(14));
    _edit->setVisible(false);
    // The row has to see the field's keys before the field does, so that eventFilter can end the
    // rename itself.
    _edit->installEventFilter(this);
    _detail->setObjectName(QStringLiteral("takeDetail"));
    _detail->setFont(textFont(12));
    _detail->setColor(withAlpha(data.onSurface, 0.65));
    _delete->setIconColor(redColor.lighter(150));

    auto* nameLine = new QHBoxLayout;
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->setSpacing(6);
    nameLine->addWidget(_letter);
    // The name and the field have the same stretch and take turns being visible, so the field
    // opens in the place of the name.
    nameLine->addWidget(_name, 1);
    nameLine->addWidget(_edit, 1);
    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    text->addLayout(nameLine);
    text->addWidget(_detail);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    layout->addWidget(_star);
    layout->addSpacing(4);
    layout->addLayout(text, 1);
    for (IconButton* button : { _listen, _compare, _rename, _export, _delete })
        layout->addWidget(button);

    // Asks for the opposite of the state last displayed; the icon does not change until display()
    // brings the answer.
    connect(_star, &QAbstractButton::clicked, this, [this] { emit starRequested(_take.id, !_take.starred); });
    // One button both starts and stops, chosen by the same stored flag that picks its icon in
    // display().
    connect(_listen, &QAbstractButton::clicked, this, [this] {
        if (_hearing.heard)
            emit stopRequested();
        else
            emit listenRequested(_take.id);
    });
    connect(_compare, &QAbstractButton::clicked, this, [this] { emit compareRequested(_take.id); });
    connect(_rename, &QAbstractButton::clicked, this, &TakeRow::beginRename);
    connect(_export, &QAbstractButton::clicked, this, [this] { emit exportRequested(_take.id); });
    connect(_delete, &QAbstractButton::clicked, this, [this] { emit deleteRequested(_take.id); });
    // editingFinished also comes when the field loses the focus, and then what was typed is kept.
    // While Escape is ending the rename, _cancelling turns the same signal into a refusal.
    connect(_edit, &QLineEdit::editingFinished, this, [this] { _endRename(!_cancelling); });
}

void TakeRow::display(const Take& take, const Hearing& hearing)
{
    // The comparison has to come before the copies below overwrite the old state. An equal call
    // ends early, so texts, icons and accessible descriptions are not set again for nothing.
    const bool same = take == _take && hearing == _hearing;
    _take = take;
    _hearing = hearing;
    if (same)
        return;
    if (_name->text() != take.name)
        _name->setText(take.name);
    _detail->setText(detailText());
    // The icon tells the state and the tooltip what a click will do: a starred take shows the full
    // star and offers to unstar it.
    _star->setIcon(take.starred ? Icons::star : Icons::starBorder);
    _star->setToolTipText(take.starred ? QStringLiteral("Unstar this take") : QStringLiteral("Star this take"));
    _star->setIconColor(take.starred ? _theme.themeData().starred : withAlpha(_theme.themeData().onSurface, 0.7));
    _listen->setIcon(hearing.heard ? Icons::stop : Icons::playArrow);
    _listen->setToolTipText(hearing.heard ? QStringLiteral("Stop listening") : QStringLiteral("Listen with the orchestra"));
    _compare->setVisible(hearing.comparable);
    _letter->setText(hearing.letter);
    _letter->setVisible(!hearing.letter.isEmpty());
    // The row names its take for a screen reader: its name and its details.
    setAccessibleName(take.name);
    setAccessibleDescription(detailText());
    update();
}

QString TakeRow::detailText() const
{
    // The year only where it is not this one.
    const bool thisYear = _take.recordedAt.date().year() == QDate::currentDate().year();
    // takeClock wants milliseconds, so the length is scaled first: 19.7 seconds become 19700 and
    // read 0:19.
    QString text = QStringLiteral("%1 \u00b7 %2 bpm \u00b7 %3")
                       .arg(_take.recordedAt.toString(thisYear ? QStringLiteral("d MMM, HH:mm") : QStringLiteral("d MMM yyyy, HH:mm")))
                       .arg(_take.tempo)
                       .arg(takeClock(qint64(_take.seconds() * 1000.0)));
    // The reason is optional and is read only when set. It is appended, not passed through arg(),
    // so a percent sign in it stays as written.
    if (_take.interruption)
        text += QStringLiteral(" \u00b7 cut short: ") + *_take.interruption;
    return text;
}

QString TakeRow::nameText() const
{
    return _name->text();
}

// Starts from the stored name, not from text left by an earlier rename, and clears _cancelling so
// that leaving the field later counts as keeping. With everything selected, typing replaces the
// old name at once.
void TakeRow::beginRename()
{
    _cancelling = false;
    _edit->setText(_take.name);
    _name->setVisible(false);
    _edit->setVisible(true);
    _edit->setFocus(Qt::OtherFocusReason);
    _edit->selectAll();
}

bool TakeRow::isRenaming() const
{
    return _edit->isVisible();
}

void TakeRow::_endRename(bool keep)
{
    // Hiding the field can take its focus and bring editingFinished back here. The field is then
    // no longer visible, so the second call stops and a rename is asked for only once.
    if (!_edit->isVisible())
        return;
    const QString name = _edit->text().trimmed();
    _edit->setVisible(false);
    _name->setVisible(true);
    _cancelling = false;
    // An empty or unchanged name asks for nothing. Spaces around it are already gone: "  Adagio "
    // for a take called "Adagio" counts as unchanged.
    if (keep && !name.isEmpty() && name != _take.name)
        emit renameRequested(_take.id, name);
}

bool TakeRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _edit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Enter renames and Escape keeps the name. Both end here: the field passes Enter on to its
    // parents, where the player would take it for its own.
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
        // Set before the field is hidden, so that an editingFinished caused by the lost focus
        // cannot pass for a rename.
        _cancelling = true;
        _endRename(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        _endRename(true);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TakeRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData& data = _theme.themeData();
    // The half-pixel inset centres a one-pixel line on the outermost pixels, so the edge is drawn
    // sharply and is not cut off by the widget's bounds.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(_hearing.heard ? QPen(data.highlight.lighter(170), 1.5) : QPen(withAlpha(data.onSurface, 0.08), 1.0));
    painter.setBrush(_hearing.heard ? withAlpha(data.highlight, 0.25) : withAlpha(data.onSurface, 0.05));
    painter.drawRoundedRect(card, 10, 10);
}

} // namespace quorvel

/*
 * Shows the provider's list of problems in two layers: a label that joins their texts, and a
 * painted box that puts a heading and a button around such a label. Each listens to the provider's
 * changed signal and sets its own visibility from the same list, so the label also works alone,
 * without the box. Both run their update once in the constructor, since problems may exist before
 * the first signal.
 */
#include "components/preferences/settings_notice.h"

#include "components/app_context.h"
#include "components/outlined_button.h"
#include "components/preferences/preferences_dialog.h"
#include "providers/settings_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

namespace {

const QColor warningInk = KitColors::red400;

} // namespace

SettingsProblemsLabel::SettingsProblemsLabel(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _label(new QLabel(this))
{
    setObjectName(QStringLiteral("settingsProblems"));
    _label->setWordWrap(true);
    // Plain text keeps the line breaks that _update() puts between problems and shows characters
    // such as "<" as they are.
    _label->setTextFormat(Qt::PlainText);
    _label->setFont(textFont(14));
    _label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(warningInk)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_label);
    connect(&context.settingsProvider, &SettingsProvider::changed, this, &SettingsProblemsLabel::_update);
    _update();
}

QString SettingsProblemsLabel::text() const
{
    // Tests the label widget's own hidden flag, not whether its window is on screen, so the answer
    // is right before the window is shown.
    return isHidden() ? QString() : _label->text();
}

void SettingsProblemsLabel::setTextAlignment(Qt::Alignment alignment)
{
    _label->setAlignment(alignment);
}

void SettingsProblemsLabel::_update()
{
    QStringList lines;
    for (const SettingsProblem& problem : _context.settingsProvider.problems())
        lines << problem.text;
    // Two problems "A" and "B" become "A", a line break, "B"; with none the text is empty and the
    // widget gives up its place in the layout.
    _label->setText(lines.join(u'\n'));
    setVisible(!lines.isEmpty());
}

SettingsNotice::SettingsNotice(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _problems(new SettingsProblemsLabel(context, this))
{
    setObjectName(QStringLiteral("settingsNotice"));
    auto* open = new OutlinedButton(context.theme, QStringLiteral("Open Preferences"), Icons::settings, warningInk,
                                    warningInk, this);
    open->setObjectName(QStringLiteral("noticePreferences"));
    _open = open;
    auto* heading = new QLabel(QStringLiteral("Some settings cannot be used"), this);
    heading->setFont(textFont(16, QFont::Medium));
    heading->setStyleSheet(QStringLiteral("color: white;"));
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(heading);
    words->addWidget(_problems);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 12, 16, 12);
    layout->setSpacing(24);
    // The stretch of 1 gives the words all the spare width, so long problems wrap there while the
    // button keeps its size.
    layout->addLayout(words, 1);
    layout->addWidget(_open, 0, Qt::AlignVCenter);
    connect(_open, &QAbstractButton::clicked, this, [this] { showPreferences(_context, this); });
    connect(&context.settingsProvider, &SettingsProvider::changed, this, &SettingsNotice::_update);
    _update();
}

void SettingsNotice::_update()
{
    // Hiding the box also takes the heading and button away, which the problems label cannot do by
    // hiding itself.
    setVisible(!_context.settingsProvider.problems().isEmpty());
}

void SettingsNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(warningInk, 0.7), 1));
    painter.setBrush(KitColors::warningFill);
    // A pen one pixel wide is centred on the outline. Moving it in by half a pixel keeps the
    // stroke inside the widget: at a width of 100 it runs from 0.5 to 99.5 and covers whole
    // pixels, where an outline at 0 would lose half of it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace quorvel

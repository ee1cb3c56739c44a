/*
 * Shows a modal progress window that the user cannot dismiss. The owner feeds it through
 * setProgress(), with a fraction when one is known, and closes it with finish(). The ring spins
 * throughout, while the bar appears only with a known fraction; whether the bar is hidden is the
 * state that value() and isBarShown() read.
 */
#include "components/admin/write_progress_dialog.h"

#include "components/progress_line.h"
#include "components/progress_ring.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

// CustomizeWindowHint drops the default window buttons and WindowTitleHint brings back the title
// bar alone, so there is no close button.
WriteProgressDialog::WriteProgressDialog(const ThemeProvider& theme, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , _message(new QLabel)
    , _ring(new ProgressRing(theme))
    , _line(new ProgressLine(theme))
{
    setObjectName(QStringLiteral("writeProgressDialog"));
    setWindowTitle(QStringLiteral("Updating score"));
    setAccessibleName(QStringLiteral("Updating score"));
    setModal(true);
    setFixedWidth(440);
    const ThemeData& data = theme.themeData();
    setStyleSheet(QStringLiteral("#writeProgressDialog { background: %1; }").arg(cssColor(data.surface)));

    _ring->setValue(std::nullopt);
    _ring->setDiameter(28);
    _ring->setColor(data.highlight.lighter(200));
    auto* heading = new QLabel(QStringLiteral("Updating score"));
    heading->setFont(textFont(18, QFont::Medium));
    heading->setStyleSheet(QStringLiteral("color: white;"));
    _message->setObjectName(QStringLiteral("progressMessage"));
    _message->setFont(textFont(14));
    _message->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(data.titleText)));
    _message->setWordWrap(true);
    // Holds the room for a short message, so the dialog changes height less as messages come and
    // go.
    _message->setMinimumHeight(40);
    _message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _line->setThickness(4);
    _line->setRoundedEnds(true);
    _line->setColor(greenColor.lighter(130));
    _line->setTrackColor(withAlpha(data.onSurface, 0.12));
    _line->hide();

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(_ring, 0, Qt::AlignVCenter);
    top->addWidget(heading, 1, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 28);
    layout->setSpacing(14);
    layout->addLayout(top);
    layout->addWidget(_message);
    layout->addWidget(_line);
}

// Without a value the bar is hidden. Values outside the range are clamped: 1.2 fills the bar and
// -0.1 empties it.
void WriteProgressDialog::setProgress(const QString& message, std::optional<double> value)
{
    _message->setText(message);
    _message->setAccessibleName(message);
    _line->setVisible(value.has_value());
    if (value)
        _line->setValue(std::clamp(*value, 0.0, 1.0));
}

// Names the base class explicitly, because the override in this class does nothing. The dialog's
// result is therefore Rejected even after a successful write, so it says nothing about the
// outcome.
void WriteProgressDialog::finish()
{
    QDialog::reject();
}

// QDialog sends both Escape and its close event through this virtual method.
void WriteProgressDialog::reject()
{
    // Escape and the window's close request are ignored: the write decides when it ends.
}

QString WriteProgressDialog::message() const
{
    return _message->text();
}

// isHidden() reflects the bar's own setting, whereas isVisible() would also be false while the
// dialog itself is not on screen.
std::optional<double> WriteProgressDialog::value() const
{
    return _line->isHidden() ? std::nullopt : _line->value();
}

bool WriteProgressDialog::isBarShown() const
{
    return !_line->isHidden();
}

} // namespace quorvel

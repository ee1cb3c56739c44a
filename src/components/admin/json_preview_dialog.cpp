/*
 * Builds a read-only viewer for a JSON string passed in at construction. The text view takes all
 * the height the title and button row leave over, and scrolls when the content is larger. The
 * string is shown exactly as given, without parsing or formatting.
 */
#include "components/admin/json_preview_dialog.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

JsonPreviewDialog::JsonPreviewDialog(const ThemeProvider& theme, const QString& json, QWidget* parent)
    : QDialog(parent)
    , _text(new QPlainTextEdit)
    , _close(new QPushButton(QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("jsonPreviewDialog"));
    setWindowTitle(QStringLiteral("JSON Preview"));
    setAccessibleName(QStringLiteral("JSON Preview"));
    const ThemeData& data = theme.themeData();
    // Selecting by object name keeps the background on the dialog itself; a bare rule would be
    // inherited by the child widgets.
    setStyleSheet(QStringLiteral("#jsonPreviewDialog { background: %1; }").arg(cssColor(data.surface)));
    // The parent may be a widget deep inside the window, so the height is taken from its top-level
    // window. A window 1000 pixels high gives a dialog of 600 by 800; without a parent it is 600
    // by 600.
    const QWidget* host = parent ? parent->window() : nullptr;
    resize(600, host ? int(host->height() * 0.8) : 600);

    auto* title = new QLabel(QStringLiteral("JSON Preview"));
    title->setFont(textFont(20, QFont::Medium));
    title->setStyleSheet(QStringLiteral("color: white;"));

    _text->setObjectName(QStringLiteral("jsonText"));
    _text->setAccessibleName(QStringLiteral("Section records as JSON"));
    _text->setReadOnly(true);
    // Comes after setReadOnly(), which replaces the interaction flags with its own. The keyboard
    // flag allows selecting and copying without a mouse.
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long lines scroll sideways instead of wrapping, so the indentation of the JSON stays
    // readable.
    _text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    _text->setFont(mono);
    _text->setPlainText(json);
    _text->setStyleSheet(QStringLiteral("#jsonText { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                                        " padding: 10px; selection-background-color: %4; }")
                             .arg(cssColor(data.background), cssColor(data.listSelected),
                                  cssColor(withAlpha(data.onSurface, 0.16)), cssColor(data.highlight)));

    _close->setObjectName(QStringLiteral("closeButton"));
    _close->setAccessibleName(QStringLiteral("Close"));
    // Lets Enter close the dialog; Escape already does so through QDialog.
    _close->setDefault(true);
    _close->setCursor(Qt::PointingHandCursor);
    _close->setMinimumSize(110, 38);
    _close->setStyleSheet(buttonStyle(data.highlight.lighter(200), data));
    connect(_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addWidget(_text, 1);
    layout->addLayout(buttons);
}

QString JsonPreviewDialog::text() const
{
    return _text->toPlainText();
}

} // namespace quorvel

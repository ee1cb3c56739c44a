/*
 * Puts a LibrarySearch into a modal dialog of fixed width and paints the dialog's background and
 * border itself. Showing the dialog moves the focus to the search field, and the search's
 * dialogCloseRequested accepts the dialog.
 */
#include "components/library/find_score_dialog.h"

#include "components/app_context.h"
#include "components/library/library_search.h"
#include "components/library/search_field.h"
#include "providers/theme_provider.h"
#include "theme/kit_colors.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorvel {

FindScoreDialog::FindScoreDialog(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , _context(context)
    , _search(new LibrarySearch(context, { .closeDialog = true, .isDialog = true }, this))
{
    setObjectName(QStringLiteral("findScoreDialog"));
    setWindowTitle(QStringLiteral("Find a score"));
    setAccessibleName(QStringLiteral("Find a score"));
    setModal(true);
    setFixedWidth(dialogWidth);
    // The width is already fixed, so this settles the starting height.
    resize(dialogWidth, 460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 16);
    layout->addWidget(_search);
    connect(_search, &LibrarySearch::dialogCloseRequested, this, &QDialog::accept);
}

void FindScoreDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The view is open from the start: typing goes straight into the search.
    _search->field()->setFocus(Qt::PopupFocusReason);
}

void FindScoreDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), _context.theme.themeData().surface.lighter(118));
    painter.setPen(atAlpha(KitColors::white, 20));
    // A one pixel pen draws the right and bottom lines at the rectangle's full width and height,
    // so both are reduced by one: at 600 pixels the right line falls on column 599, the last one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace quorvel

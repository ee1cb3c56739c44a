/*
 * Shows the state of the version check and of the installer download as a column of labels around
 * one button. The constructor builds all the fixed widgets once; after that refresh, run whenever
 * the update service or the connection reports a change, sets their texts and decides which are
 * visible. The button starts or cancels a download through the service and leaves the display to
 * the refresh that follows. The column keeps no download state of its own, just the release notes
 * it last laid out.
 */
#include "components/update/app_update_col1.h"

#include "components/outlined_button.h"
#include "models/app_state.h"
#include "platform/detached_task.h"
#include "providers/app_connection.h"
#include "providers/app_update_service.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QLabel>
#include <QResizeEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

constexpr QChar zeroWidthSpace(0x200B);

QLabel* line(const QString& text, const QFont& font, const QColor& color, QWidget* parent,
             Qt::Alignment alignment = Qt::AlignHCenter)
{
    // Plain text matters here because release notes and failure messages pass through this helper:
    // markup in them is shown as written instead of being interpreted.
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return label;
}

// A path has no spaces to break at; a zero-width space after every "/" lets it wrap in the
// narrow panel without changing what is seen. The accessible name keeps the plain text.
void setBreakableText(QLabel* label, const QString& text)
{
    QString shown = text;
    shown.replace(u'/', QString(u'/') + zeroWidthSpace);
    label->setText(shown);
    label->setAccessibleName(text);
}

QString plain(const QString& text)
{
    QString result = text;
    result.remove(zeroWidthSpace);
    return result;
}

// The column may be destroyed while the download is awaited, so it is held by a QPointer and
// tested afterwards. The service is held by plain reference and must outlive the task. Without a
// path nothing is emitted.
QCoro::Task<void> downloadAndTell(AppUpdateService& update, QPointer<AppUpdateCol1> column)
{
    const std::optional<QString> path = co_await update.updateApp();
    if (column && path)
        emit column->downloaded(*path);
}

} // namespace

AppUpdateCol1::AppUpdateCol1(AppUpdateService& update, const AppConnection& connection, const ThemeProvider& theme,
                             QWidget* parent)
    : QWidget(parent)
    , _update(update)
    , _connection(connection)
{
    setObjectName(QStringLiteral("appUpdateCol1"));
    const ThemeData& colours = theme.themeData();
    const QColor text = colours.onSurface;
    const QColor quiet = colours.titleText;
    _offlineTitle = line(QStringLiteral("App is offline"), textFont(20, QFont::Light, 2), text, this);
    _offlineHint = line(QStringLiteral("Check your internet connection"), textFont(13), quiet, this);
    _checking = line(QStringLiteral("Checking for updates"), textFont(13), quiet, this);
    _available = line(QStringLiteral("Update is available"), textFont(16, QFont::Medium), text, this);
    _version = line(QString(), textFont(13), quiet, this);

    // The release notes scroll within at most 400 pixels; the box takes keyboard focus so that
    // its text can be scrolled without a mouse.
    _notes = new QScrollArea(this);
    _notes->setObjectName(QStringLiteral("releaseNotes"));
    _notes->setAccessibleName(QStringLiteral("Release notes"));
    _notes->setWidgetResizable(true);
    _notes->setFrameShape(QFrame::NoFrame);
    _notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _notes->setMaximumHeight(400);
    _notes->setFocusPolicy(Qt::StrongFocus);
    _notes->setStyleSheet(QStringLiteral("#releaseNotes { background: %1; border-radius: 8px; }"
                                         "#releaseNotes:focus { border: 1px solid %2; }")
                              .arg(cssColor(withAlpha(Qt::white, 0.05)), cssColor(text)));
    _notesContent = new QWidget;
    _notesContent->setObjectName(QStringLiteral("releaseNotesContent"));
    _notesContent->setStyleSheet(QStringLiteral("#releaseNotesContent { background: transparent; }"));
    _notesLayout = new QVBoxLayout(_notesContent);
    _notesLayout->setContentsMargins(10, 8, 10, 8);
    _notesLayout->setSpacing(4);
    QFont heading = textFont(13);
    heading.setItalic(true);
    heading.setUnderline(true);
    // The heading must stay the first item of this layout: _setNotes removes everything after it.
    _notesLayout->addWidget(line(QStringLiteral("Release notes:"), heading, text, _notesContent, Qt::AlignLeft));
    _notes->setWidget(_notesContent);
    _notes->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns background filling on for its content, so this has to come
    // after that call; a filled content would cover the box's faint background.
    _notesContent->setAutoFillBackground(false);

    _button = new OutlinedButton(theme, QStringLiteral("Download update"), Icons::download, greenColor, greenColor, this);
    _button->setObjectName(QStringLiteral("updateButton"));
    connect(_button, &QAbstractButton::clicked, this, &AppUpdateCol1::_onButton);
    _progress = line(QString(), textFont(13), text, this);
    _downloaded = line(QStringLiteral("File downloaded!"), textFont(15, QFont::Medium), text, this);
    _instructions = line(QString(), textFont(12), quiet, this);
    _instructions->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _aborted = line(QStringLiteral("Update aborted"), textFont(13, QFont::Medium), colours.error, this);
    _upToDate = line(QStringLiteral("App is online and up to date"), textFont(13), quiet, this);
    _notChecked = line(QString(), textFont(13), colours.error, this);
    _notChecked->setObjectName(QStringLiteral("updateNotChecked"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    for (QWidget* widget : std::initializer_list<QWidget*> { _offlineTitle, _offlineHint, _checking, _available,
                                                             _version, _notes })
        layout->addWidget(widget);
    // Added apart from the two loops because the alignment keeps the button at its own width in
    // the centre, where the labels take the full width of the column.
    layout->addWidget(_button, 0, Qt::AlignHCenter);
    for (QWidget* widget : std::initializer_list<QWidget*> { _progress, _downloaded, _instructions, _aborted, _upToDate,
                                                             _notChecked })
        layout->addWidget(widget);

    connect(&_update, &AppUpdateService::changed, this, &AppUpdateCol1::refresh);
    connect(&_connection, &AppConnection::changed, this, &AppUpdateCol1::refresh);
    // Called last, since refresh touches every widget made above; it also fills the labels that
    // were created empty.
    refresh();
}

// Exactly one of four cases holds, tested in this order: offline, checking, available, settled.
// Each excludes the ones before it, so a missing content service hides a known update as well. The
// download widgets all depend on the available case too: if the connection drops during a
// download, the progress and the button disappear until it is back.
void AppUpdateCol1::refresh()
{
    // Without a content service the program is not offline: it has nowhere to go.
    const bool unset = !_update.hasContentService();
    const bool offline = unset || _connection.status() == AppState::offline;
    const bool checking = !offline && _update.state() == AppState::connecting;
    const bool available = !offline && !checking && _update.isUpdateAvailable();
    const bool downloading = _update.downloadProgress().has_value();

    _offlineTitle->setText(unset ? QStringLiteral("No content service") : QStringLiteral("App is offline"));
    _offlineHint->setText(unset ? QStringLiteral("Set one up in Preferences") : QStringLiteral("Check your internet connection"));
    _offlineTitle->setVisible(offline);
    _offlineHint->setVisible(offline);
    _checking->setVisible(checking);
    // "Up to date" is said only when the version check answered and nothing asked for since
    // has failed.
    const bool settled = !offline && !checking && !available;
    const QString& lastFailure = _connection.lastFailure();
    const bool answered = _update.isChecked() && _update.versionInfo().has_value();
    // These two lines are opposites within the settled case, so one of them is shown. If the check
    // answered but a later request failed, the second appears with that failure; if there was no
    // answer and no failure is recorded, it says that updates could not be checked.
    _upToDate->setVisible(settled && answered && lastFailure.isEmpty());
    _notChecked->setVisible(settled && !(answered && lastFailure.isEmpty()));
    _notChecked->setText(!lastFailure.isEmpty()
                             ? QStringLiteral("App is online, but the last request failed: ") + lastFailure
                             : QStringLiteral("App is online, but updates could not be checked"));

    for (QWidget* widget : std::initializer_list<QWidget*> { _available, _version, _notes })
        widget->setVisible(available);
    _version->setText(QStringLiteral("Version: ") + _update.onlineVersion());
    _setNotes(_update.versionInfo() ? _update.versionInfo()->changes : QStringList());

    const QString label = downloading ? QStringLiteral("Cancel update") : QStringLiteral("Download update");
    // refresh can run many times during one download, so the button is touched just when its label
    // changes. The new label has another width, hence the geometry update.
    if (_button->text() != label) {
        _button->setText(label);
        _button->setAccessibleName(label);
        _button->updateGeometry();
        _button->update();
    }
    // An aborted download does not by itself hide the button, so it can be offered again beside
    // the "Update aborted" line.
    _button->setVisible(available && !_update.isDownloaded());
    _progress->setVisible(available && downloading);
    _progress->setText(QStringLiteral("Downloaded ") + _update.downloadProgress().value_or(QString()));
    _downloaded->setVisible(available && _update.isDownloaded());
    _instructions->setVisible(available && _update.isDownloaded());
    setBreakableText(_instructions, QStringLiteral("Quit the app and launch the Quorvel installer: ")
                                        + _update.installerPath() + QStringLiteral(". Then restart the app."));
    _aborted->setVisible(available && _update.isAborted());
}

void AppUpdateCol1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _fitNotes();
}

void AppUpdateCol1::_fitNotes()
{
    // A wrapped label's own height hint assumes a wide line, which would squeeze the box to a
    // line or two in the narrow panel; the panel scrolls as a whole when the window is too low.
    const int inner = width() - 2 * 8;
    if (inner <= 0)
        return;
    // The 16 pixels taken off are this column's left and right margins. Notes needing 250 pixels
    // get a box at least that high; notes needing 700 stop at 400, the same limit as the maximum
    // height, and scroll.
    _notes->setMinimumHeight(std::min(400, _notesContent->layout()->heightForWidth(inner)));
}

void AppUpdateCol1::_setNotes(const QStringList& changes)
{
    // Most refreshes bring the same notes. Returning here keeps the existing labels instead of
    // rebuilding them each time.
    if (changes == _shownChanges)
        return;
    _shownChanges = changes;
    // The heading stays; the change lines are made anew.
    while (_notesLayout->count() > 1) {
        // Later items move down as one is taken, so index 1 is the next to go. A layout item does
        // not own its widget, so both are deleted.
        QLayoutItem* item = _notesLayout->takeAt(1);
        delete item->widget();
        delete item;
    }
    for (const QString& change : changes) {
        QLabel* entry = line(change, textFont(13), Qt::white, _notesContent, Qt::AlignLeft);
        entry->setObjectName(QStringLiteral("releaseNote"));
        _notesLayout->addWidget(entry);
    }
    _fitNotes();
}

void AppUpdateCol1::_onButton()
{
    // The button says "Cancel update" exactly while a download runs, so one press can never
    // start a second download.
    if (_update.downloadProgress()) {
        _update.cancelUpdate();
        return;
    }
    // The task runs on after this returns, so the click handler does not wait for the download.
    startDetached(downloadAndTell(_update, this), QStringLiteral("downloading the update"));
}

QStringList AppUpdateCol1::texts() const
{
    QStringList shown;
    const auto add = [&](const QWidget* widget, const QString& text) {
        // Visibility is asked relative to this column, so the answer is right even while the
        // column or its window is not on screen.
        if (widget->isVisibleTo(this))
            shown << plain(text);
    };
    for (const QLabel* label : { _offlineTitle, _offlineHint, _checking, _available, _version })
        add(label, label->text());
    if (_notes->isVisibleTo(this)) {
        // Children come back in the order they were created, so the heading is first and the notes
        // follow in their own order.
        for (const QLabel* label : _notesContent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            shown << label->text();
    }
    add(_button, _button->text());
    for (const QLabel* label : { _progress, _downloaded, _instructions, _aborted, _upToDate, _notChecked })
        add(label, label->text());
    return shown;
}

} // namespace quorvel

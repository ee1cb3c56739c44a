/*
 * Lists the takes of the playlist's current section and carries out what their rows ask for. A
 * change in the takes or in the playback watch leads to _update(), which writes the texts,
 * rebuilds the rows if the list of ids differs, and hands each row its take and its standing to
 * what is heard. Most row signals start detached coroutines that await the takes provider, hold
 * the panel through a QPointer during the wait and report through _say. They leave the rows alone;
 * what a row shows comes from _update().
 */
#include "components/practice/takes_panel.h"

#include "actions/practice/practice_presenter.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/practice/listen_back_card.h"
#include "components/practice/take_row.h"
#include "components/question_dialog.h"
#include "platform/detached_task.h"
#include "platform/folder_picker.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/recorder/takes_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// A dialog that is rejected finishes with QDialog's 0, which matches neither value, so only the
// Delete answer removes a take.
constexpr int keepTake = 1;
constexpr int deleteTake = 2;

QLabel* panelLabel(const QString& name, const QFont& font, const QColor& color)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(font);
    // Section names reach these labels; as plain text, a name with angle brackets is shown as
    // typed instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    return label;
}

} // namespace

// The presenter must already have a takes provider, since takes() is dereferenced here. The theme,
// presenter, provider and file picker are held by reference and have to outlive the panel.
TakesPanel::TakesPanel(const ThemeProvider& theme, PracticePresenter& practice, Scheduler& scheduler, FolderPicker& files,
                       QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
    , _practice(practice)
    , _takes(*practice.takes())
    , _files(files)
    , _subtitle(panelLabel(QStringLiteral("takesSubtitle"), textFont(13), withAlpha(theme.themeData().onSurface, 0.7)))
    , _close(new IconButton(theme, Icons::close, QStringLiteral("Close the takes")))
    , _card(new ListenBackCard(theme, *practice.takes(), scheduler))
    , _scroll(new QScrollArea)
    , _list(nullptr)
    , _empty(panelLabel(QStringLiteral("takesEmpty"), textFont(13), withAlpha(theme.themeData().onSurface, 0.7)))
{
    setObjectName(QStringLiteral("takesPanel"));
    setAccessibleName(QStringLiteral("Takes"));
    _close->setObjectName(QStringLiteral("closeTakes"));
    QLabel* title = panelLabel(QStringLiteral("takesTitle"), textFont(20, QFont::Light, 4), theme.themeData().onSurface);
    title->setText(QStringLiteral("T A K E S"));
    title->setAccessibleName(QStringLiteral("Takes"));

    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(title);
    names->addWidget(_subtitle);
    head->addLayout(names, 1);
    head->addWidget(_close, 0, Qt::AlignTop);

    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("takesList"));
    _list = new QVBoxLayout(rows);
    _list->setContentsMargins(0, 0, 6, 0);
    _list->setSpacing(8);
    // The hint keeps index 0 of the list and the stretch stays last, pushing the rows to the top.
    // _rebuildRows relies on this when it inserts from index 1.
    _list->addWidget(_empty);
    _list->addStretch(1);
    _scroll->setObjectName(QStringLiteral("takesScroll"));
    _scroll->setWidget(rows);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list lies on the panel's own surface (a style sheet, which the program's own one for
    // scroll areas would otherwise outrank).
    rows->setAttribute(Qt::WA_StyledBackground);
    _scroll->setStyleSheet(QStringLiteral("#takesScroll, #takesScroll > QWidget, #takesList { background: %1; }")
                               .arg(cssColor(theme.themeData().surface)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 14, 18);
    layout->setSpacing(14);
    layout->addLayout(head);
    layout->addWidget(_card);
    layout->addWidget(_scroll, 1);

    connect(_close, &QAbstractButton::clicked, this, &TakesPanel::closeRequested);
    connect(&_takes, &TakesProvider::changed, this, &TakesPanel::_update);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &TakesPanel::_update);
    _update();
}

QString TakesPanel::subtitleText() const
{
    return _subtitle->text();
}

QString TakesPanel::emptyText() const
{
    // isVisibleTo(this) asks whether the label would show if the panel did, so the answer also
    // holds while the panel itself is hidden.
    return _empty->isVisibleTo(this) ? _empty->text() : QString();
}

// Returns null for an id that has no row, which is how _rebuildRows knows that it must make one.
TakeRow* TakesPanel::row(const QString& takeId) const
{
    for (TakeRow* row : _rows) {
        if (row->takeId() == takeId)
            return row;
    }
    return nullptr;
}

QuestionDialog* TakesPanel::deleteQuestion() const
{
    // The dialog deletes itself when closed and the QPointer then turns null, so a closed question
    // is never returned.
    return _question.data();
}

QString TakesPanel::suggestedExportPath(const QString& takeName)
{
    // A file name from the take's name: what a file system refuses or a shell trips on becomes a
    // space, and nothing is left to climb out of the folder.
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    // Each refused character becomes a space, then runs of spaces shrink to one and the ends are
    // trimmed: Largo: slow/soft becomes "Largo slow soft".
    QString stem = QString(takeName).replace(refused, QStringLiteral(" ")).simplified();
    // Leading dots would make a hidden file on Unix-like systems. A name of dots alone ends up
    // empty here and is saved as Take.wav.
    while (stem.startsWith(QLatin1Char('.')))
        stem.remove(0, 1);
    if (stem.isEmpty())
        stem = QStringLiteral("Take");
    // The location is empty when the platform cannot name a music folder; the home folder then
    // stands in, so the path does not start at the root.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder + QLatin1Char('/') + stem + QStringLiteral(".wav");
}

// Qt already counts the widget as visible when this event arrives, so _update() passes its own
// check and picks up what changed while the panel was hidden.
void TakesPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _update();
}

void TakesPanel::_update()
{
    // Out of sight the panel tells nothing (a screen reader would hear its texts change with
    // every section); it catches up as it is shown.
    if (!isVisible())
        return;
    // Without a current section the list of takes is simply empty, and the same steps below write
    // "No section", clear the rows and show the hint.
    const Section* section = _practice.playlist().playlist().currentSection();
    const QList<Take> takes = section ? _takes.takesOfSection(section->key) : QList<Take>();
    const QString count = takes.isEmpty()   ? QStringLiteral("no takes yet")
                        : takes.size() == 1 ? QStringLiteral("1 take")
                                            : QStringLiteral("%1 takes").arg(takes.size());
    // Both values go through one arg() call, so a section name that contains %2 stays as written
    // and does not swallow the count.
    _subtitle->setText(section ? QStringLiteral("Section %1 \u00b7 %2").arg(section->name, count) : QStringLiteral("No section"));
    const QList<QKeyCombination> keys = _practice.keysOf(PracticeIntent::ToggleRecordingIntent);
    // The shortcut named is the first one bound to recording; with none bound the brackets are
    // left out and the sentence still reads whole.
    _empty->setText(QStringLiteral("No takes of this section yet. Switch Record on%1 and play the section: each play "
                                   "of it is kept as a take, lined up with the orchestra.")
                        .arg(keys.isEmpty() ? QString() : QStringLiteral(" (") + keyName(keys.constFirst()) + QLatin1Char(')')));
    _empty->setVisible(takes.isEmpty());

    QStringList ids;
    for (const Take& take : takes)
        ids << take.id;
    QStringList shown;
    for (const TakeRow* row : std::as_const(_rows))
        shown << row->takeId();
    // The ids are compared in order, so a changed order rebuilds too. A star, a new name or a
    // change in playback leaves the ids alike and the row widgets untouched, and display() below
    // does the rest.
    if (ids != shown)
        _rebuildRows(ids);

    // Null when nothing is listened to or the provider does not find the take; then no row is
    // marked as heard or comparable.
    const Take* heard = _takes.isListening() ? _takes.take(_takes.listeningTo()) : nullptr;
    const std::optional<TakesProvider::Comparison>& pair = _takes.comparison();
    // The ids were made equal above, so takes and _rows match index by index here.
    for (qsizetype i = 0; i < takes.size(); ++i) {
        const Take& take = takes.at(i);
        TakeRow::Hearing hearing;
        hearing.heard = heard && heard->id == take.id;
        // With the first of two takes of a section heard, its own row is heard and not comparable,
        // and the second is comparable and not heard.
        hearing.comparable = heard && !hearing.heard && heard->sectionKey == take.sectionKey;
        if (pair)
            hearing.letter = pair->a == take.id ? QStringLiteral("A") : pair->b == take.id ? QStringLiteral("B") : QString();
        _rows.at(i)->display(take, hearing);
    }
}

void TakesPanel::_rebuildRows(const QStringList& ids)
{
    // Rows of takes still listed stay (a name being typed in one is kept); the rest go.
    QList<TakeRow*> kept;
    // The new order is gathered in kept while row() still searches the old _rows, so _rows may be
    // replaced only after both loops.
    for (const QString& id : ids) {
        TakeRow* row = this->row(id);
        if (!row) {
            row = new TakeRow(_theme);
            // Only new rows are connected. Connecting a kept row again would make one click act
            // twice.
            _connectRow(row);
        }
        kept << row;
    }
    for (TakeRow* row : std::as_const(_rows)) {
        if (!kept.contains(row))
            row->deleteLater();
    }
    _rows = kept;
    // The one added skips the hint at index 0. Inserting a widget that the layout already holds
    // moves it: going from A, B to C, A, B puts C at 1, A at 2 and B at 3.
    for (qsizetype i = 0; i < _rows.size(); ++i)
        _list->insertWidget(int(i) + 1, _rows.at(i));
}

void TakesPanel::_connectRow(TakeRow* row)
{
    // The panel is the context of these connections, so they end with it as well as with the row.
    connect(row, &TakeRow::starRequested, this, [this](const QString& id, bool starred) {
        startDetached(_run(_takes.setStarred(id, starred), QStringLiteral("The take could not be starred: ")),
                      QStringLiteral("starring a take"));
    });
    connect(row, &TakeRow::renameRequested, this, [this](const QString& id, const QString& name) {
        startDetached(_run(_takes.rename(id, name), QStringLiteral("The take could not be renamed: ")),
                      QStringLiteral("renaming a take"));
    });
    connect(row, &TakeRow::listenRequested, this,
            [this](const QString& id) { startDetached(_listen(id), QStringLiteral("listening to a take")); });
    connect(row, &TakeRow::stopRequested, this, [this] { _takes.stopListening(); });
    connect(row, &TakeRow::compareRequested, this,
            [this](const QString& id) { startDetached(_compare(id), QStringLiteral("comparing two takes")); });
    connect(row, &TakeRow::exportRequested, this,
            [this](const QString& id) { startDetached(_export(id), QStringLiteral("exporting a take's mix")); });
    connect(row, &TakeRow::deleteRequested, this, &TakesPanel::_askToDelete);
}

void TakesPanel::_askToDelete(const QString& id)
{
    // The take may have gone from the provider since the row was drawn; then there is nothing to
    // ask about.
    const Take* take = _takes.take(id);
    if (!take)
        return;
    auto* question = new QuestionDialog(
        _theme, QStringLiteral("Delete This Take?"),
        QStringLiteral("\u201c%1\u201d (%2, recorded %3) is removed from this computer. This cannot be undone.")
            .arg(take->name, takeClock(qint64(take->seconds() * 1000.0)),
                 take->recordedAt.toString(QStringLiteral("d MMM yyyy 'at' HH:mm"))),
        { { QStringLiteral("Keep"), withAlpha(_theme.themeData().onSurface, 0.8), keepTake },
          { QStringLiteral("Delete"), redColor.lighter(130), deleteTake } },
        0, window());
    question->setObjectName(QStringLiteral("deleteTakeQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    _question = question;
    // The id is captured and not the take's pointer, because the takes can change while the
    // question is open.
    connect(question, &QDialog::finished, this, [this, id](int answer) {
        if (answer == deleteTake)
            startDetached(_run(_takes.remove(id), QStringLiteral("The take could not be deleted: ")),
                          QStringLiteral("deleting a take"));
    });
    // open() returns at once and the dialog blocks its window; the answer arrives later through
    // finished.
    question->open();
}

void TakesPanel::_say(const QString& text, bool good)
{
    MessageBar::say(this, text, good ? greenColor : redColor, 560);
}

// Awaits a task whose success needs no words and tells only a failure. The task and the text are
// taken by value because the coroutine outlives the call that started it, and a reference to a
// temporary would dangle after the first wait.
QCoro::Task<void> TakesPanel::_run(QCoro::Task<Result<void>> task, QString failure)
{
    // Lives in the coroutine's frame and turns null if the panel is destroyed during the wait, so
    // it is tested before any member is used.
    QPointer<TakesPanel> self(this);
    const Result<void> done = co_await task;
    if (self && !done)
        _say(failure + done.error(), false);
}

QCoro::Task<void> TakesPanel::_listen(QString id)
{
    QPointer<TakesPanel> self(this);
    // The error is recognised by its exact text, here and in _compare, so both strings have to
    // change together with the provider's wording.
    const Result<void> heard = co_await _takes.listen(id);
    // Another take chosen meanwhile is no failure to tell.
    if (self && !heard && heard.error() != QStringLiteral("another take was chosen"))
        _say(QStringLiteral("This take cannot be played: ") + heard.error(), false);
}

QCoro::Task<void> TakesPanel::_compare(QString id)
{
    QPointer<TakesPanel> self(this);
    const Result<void> compared = co_await _takes.compareWith(id);
    if (self && !compared && compared.error() != QStringLiteral("another take was chosen"))
        _say(QStringLiteral("These takes cannot be compared: ") + compared.error(), false);
}

QCoro::Task<void> TakesPanel::_export(QString id)
{
    QPointer<TakesPanel> self(this);
    // This pointer is used only before the first wait. Afterwards the takes may have changed, so
    // the export below goes by the id.
    const Take* take = _takes.take(id);
    if (!take)
        co_return;
    const QString suggested = suggestedExportPath(take->name);
    const QStringList kinds { QStringLiteral("WAV audio (*.wav)"), QStringLiteral("FLAC audio (*.flac)") };
    auto asking = _files.pickSaveFile(QStringLiteral("Export Mix"), suggested, kinds);
    const std::optional<QString> chosen = co_await asking;
    // No choice means that the person cancelled, which ends the export without a message.
    if (!self || !chosen)
        co_return;
    // The kind of file is the one its name says; any other name is given a WAV's.
    QString path = *chosen;
    // The suffix is compared in lower case: Mix.FLAC is written as FLAC and keeps its name, while
    // Mix.mp3 becomes Mix.mp3.wav and Mix becomes Mix.wav.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool flac = suffix == QStringLiteral("flac");
    if (!flac && suffix != QStringLiteral("wav"))
        path += QStringLiteral(".wav");
    const Result<qint64> exported = co_await _takes.exportMix(id, path, flac ? audio::MixFormat::Flac : audio::MixFormat::Wav);
    // The panel can also go during the export itself, so it is checked a second time before the
    // outcome is told.
    if (!self)
        co_return;
    if (exported)
        _say(QStringLiteral("Mix exported to %1").arg(QDir::toNativeSeparators(path)), true);
    else
        _say(QStringLiteral("The mix could not be exported: ") + exported.error(), false);
}

void TakesPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ThemeData& data = _theme.themeData();
    painter.setRenderHint(QPainter::Antialiasing);
    // A rounded sheet with a thin edge, so the panel reads as lying over the screen.
    painter.setPen(QPen(withAlpha(data.onSurface, 0.12), 1.0));
    painter.setBrush(data.surface);
    // The sheet runs 12 pixels past the right side, where the widget clips it: at a width of 440
    // it ends at 452. The right edge and nearly all of its rounding fall outside, so the panel
    // seems to come out of the screen's side.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, 12.0, -0.5), 16, 16);
}

} // namespace quorvel

/*
 * Explains why the library is empty and offers one button that leads on. wordsFor turns the
 * settings and the connection into a reason with its texts; _update stores them in _words and
 * shows them, once at construction and again when the connection or the settings provider signals
 * a change. _act goes by the stored reason, so a click does what the button says at that moment.
 */
#include "components/library/library_empty_state.h"

#include "components/app_context.h"
#include "components/outlined_button.h"
#include "components/preferences/preferences_dialog.h"
#include "components/preferences/settings_notice.h"
#include "platform/detached_task.h"
#include "platform/settings.h"
#include "providers/app_connection.h"
#include "providers/library_provider.h"
#include "providers/settings_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// In pixels. It fixes the column's width and is also the width for which _update works out the
// height, so both must use the same value.
constexpr int columnWidth = 600;

QLabel* emptyStateLabel(const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setWordWrap(true);
    // The text can contain the host from the configured address; as plain text, nothing in it is
    // taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    return label;
}

} // namespace

// The first case that applies wins, so the order matters: an empty address is reported as missing
// before its validity is looked at, and the connection counts only once there is a valid address
// to ask. The last case is what remains, and it does not look at the library itself: it holds for
// a caller that already knows there are no scores.
LibraryEmptyState::Words LibraryEmptyState::wordsFor(const Settings& settings, AppState connection)
{
    if (settings.cmsApiBase.isEmpty()) {
        return { Reason::noService, QStringLiteral("No content service is set up"),
                 QStringLiteral("Quorvel plays the scores that a content service publishes. Enter the service's "
                                "addresses in Preferences; whoever provides the service gives them to you."),
                 QStringLiteral("Open Preferences") };
    }
    if (addressProblem(settings.cmsApiBase)) {
        return { Reason::invalidAddress, QStringLiteral("The content service's address is not valid"),
                 QStringLiteral("Quorvel cannot ask a service at an address that is not one. Correct it in "
                                "Preferences."),
                 QStringLiteral("Open Preferences") };
    }
    // Just the offline state leads here; another state, such as idle before the first report,
    // falls through to the last case.
    if (connection == AppState::offline) {
        return { Reason::unreachable, QStringLiteral("The content service cannot be reached"),
                 QStringLiteral("Check your internet connection. The scores you open are kept on this computer, so "
                                "that they are here next time, even offline."),
                 QStringLiteral("Try Again") };
    }
    // The text names the host alone, without the scheme, port or path of the address.
    return { Reason::nothingPublished, QStringLiteral("No scores are published yet"),
             QStringLiteral("The content service at %1 has no published scores. Scores are added regularly: "
                            "please check back later.")
                 .arg(QUrl(settings.cmsApiBase).host()),
             QStringLiteral("Refresh") };
}

// The title, text and button start without words, and the glyph given here is provisional: the
// call to _update at the end fills them in.
LibraryEmptyState::LibraryEmptyState(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _title(emptyStateLabel(textFont(28, QFont::Light, 1), Qt::white, this))
    , _text(emptyStateLabel(textFont(16), atAlpha(KitColors::white, 200), this))
    , _action(new OutlinedButton(context.theme, QString(), Icons::settings, accentColor.lighter(170),
                                 accentColor.lighter(150), this))
{
    setObjectName(QStringLiteral("libraryEmptyState"));
    _title->setObjectName(QStringLiteral("emptyTitle"));
    _text->setObjectName(QStringLiteral("emptyText"));
    _action->setObjectName(QStringLiteral("emptyAction"));
    auto* banner = new QLabel(QStringLiteral("W E L C O M E    T O    Q U O R V E L"), this);
    banner->setFont(textFont(32, QFont::Light, 1));
    banner->setStyleSheet(QStringLiteral("color: white;"));
    banner->setFixedHeight(60);

    // The words in a column of their own width, centred, so that they wrap into even lines.
    auto* column = new QWidget(this);
    // Kept for _update, which sets the column's height again when the words change.
    _column = column;
    column->setFixedWidth(columnWidth);
    auto* words = new QVBoxLayout(column);
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(16);
    words->addWidget(_title);
    words->addWidget(_text);
    auto* problems = new SettingsProblemsLabel(context, column);
    problems->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // As part of the column, this label counts in the height that _update asks of the column's
    // layout.
    words->addWidget(problems);
    words->addSpacing(16);
    words->addWidget(_action, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    // The spare height is split two to three, which puts the column a little above the middle: of
    // 500 spare pixels, 200 lie above it and 300 below.
    layout->addStretch(2);
    layout->addWidget(column, 0, Qt::AlignHCenter);
    layout->addStretch(3);

    connect(_action, &QAbstractButton::clicked, this, &LibraryEmptyState::_act);
    connect(&context.connection, &AppConnection::changed, this, &LibraryEmptyState::_update);
    connect(&context.settingsProvider, &SettingsProvider::changed, this, &LibraryEmptyState::_update);
    // Comes last because it writes to the labels, the button and the column made above. It also
    // gives _words its first real value, which reason() and _act read.
    _update();
}

QString LibraryEmptyState::title() const
{
    return _title->text();
}

QString LibraryEmptyState::text() const
{
    return _text->text();
}

QAbstractButton* LibraryEmptyState::actionButton() const
{
    return _action;
}

void LibraryEmptyState::_update()
{
    _words = wordsFor(_context.settings, _context.connection.status());
    _title->setText(_words.title);
    _text->setText(_words.text);
    _action->setText(_words.action);
    _action->setAccessibleName(_words.action);
    // The same two reasons as in _act; if one list changes, the other must too, or the glyph no
    // longer fits what the click does.
    const bool toPreferences = _words.reason == Reason::noService || _words.reason == Reason::invalidAddress;
    _action->setGlyph(toPreferences ? Icons::settings : Icons::refresh);
    // The new words may need another width, so the layout is told to measure the button again.
    _action->updateGeometry();
    // As high as its wrapped words at its width: a centred widget gets its size hint, which
    // knows no width.
    _column->setFixedHeight(_column->layout()->heightForWidth(columnWidth));
}

void LibraryEmptyState::_act()
{
    if (_words.reason == Reason::noService || _words.reason == Reason::invalidAddress)
        showPreferences(_context, this);
    else
        startDetached(_context.library.getLibrary(), QStringLiteral("reading the library again"));
}

} // namespace quorvel

/*
 * Edits the addresses of the content service and stores or removes its API token, both by way of
 * the settings provider. What the page says about the settings is worked out afresh in _refresh on
 * each change the provider signals. The token goes one way, from the password field through a
 * coroutine to the provider, and the page shows only where the token in use comes from. The
 * outcome line is apart from this: the two coroutines write it, and a refresh leaves it alone.
 */
#include "components/preferences/content_service_page.h"

#include "components/app_context.h"
#include "components/outlined_button.h"
#include "components/preferences/page_parts.h"
#include "components/preferences/setting_field.h"
#include "platform/detached_task.h"
#include "providers/settings_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvel {

ContentServicePage::ContentServicePage(AppContext& context, QWidget* parent)
    : PreferencesPage(parent)
    , _settings(context.settingsProvider)
{
    setObjectName(QStringLiteral("contentServicePage"));
    QVBoxLayout* column = preferencesColumn(this);
    column->addWidget(preferencesHeading(title(), this));
    _firstRun = preferencesParagraph(
        QStringLiteral("No content service is set up. Quorvel plays the scores that a content service publishes: "
                       "enter the addresses your provider gave you. Each takes effect as soon as it is entered."),
        this);
    _firstRun->setObjectName(QStringLiteral("firstRunNotice"));
    column->addWidget(_firstRun);
    _fileProblems = preferencesWarning(QString(), this);
    column->addWidget(_fileProblems);

    // One row makes one field, in the order of this table. The key ties the field to its setting
    // and is also what field() is asked for.
    struct Row {
        QString key;
        QString label;
        QString placeholder;
    };
    const Row rows[] = {
        { SettingKeys::cmsApiBase, QStringLiteral("CMS API base"), QStringLiteral("https://<project>.api.sanity.io") },
        { SettingKeys::cmsProjectId, QStringLiteral("Project identifier"), QStringLiteral("the project's identifier") },
        { SettingKeys::imageCdnBase, QStringLiteral("Image CDN base"),
          QStringLiteral("https://cdn.sanity.io/images/<project>/production/") },
        { SettingKeys::storageBase, QStringLiteral("Storage base"),
          QStringLiteral("https://<host>/storage/v1/object/public/") },
    };
    // The page is the parent of each field and so deletes it; _fields only keeps the pointers for
    // the lookup.
    for (const Row& row : rows) {
        auto* field = new SettingField(_settings, row.key, row.label, row.placeholder, this);
        column->addWidget(field);
        _fields << field;
    }

    column->addSpacing(8);
    column->addWidget(preferencesHeading(QStringLiteral("API token"), this));
    column->addWidget(preferencesParagraph(
        QStringLiteral("Only adding movements to scores (the authoring screen) needs a token. It is kept in "
                       "the system's keychain, never in a file, and never shown again once stored."),
        this));
    _tokenStatus = preferencesParagraph(QString(), this);
    _tokenStatus->setObjectName(QStringLiteral("tokenStatus"));
    column->addWidget(_tokenStatus);
    _tokenEdit = new QLineEdit(this);
    _tokenEdit->setObjectName(QStringLiteral("tokenEdit"));
    // In this mode the characters are masked, and QLineEdit does not copy or cut its text to the
    // clipboard.
    _tokenEdit->setEchoMode(QLineEdit::Password);
    _tokenEdit->setPlaceholderText(QStringLiteral("Paste a new token"));
    _tokenEdit->setAccessibleName(QStringLiteral("New API token"));
    _tokenEdit->setMinimumHeight(32);
    // The field must not offer the token to anything else.
    _tokenEdit->setContextMenuPolicy(Qt::NoContextMenu);
    _tokenEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    column->addWidget(_tokenEdit);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _store = new OutlinedButton(context.theme, QStringLiteral("Store in Keychain"), Icons::key, greenColor.lighter(140),
                                greenColor.lighter(140), this);
    _store->setObjectName(QStringLiteral("storeToken"));
    _remove = new OutlinedButton(context.theme, QStringLiteral("Remove from Keychain"), Icons::trash, redColor.lighter(130),
                                 redColor.lighter(130), this);
    _remove->setObjectName(QStringLiteral("removeToken"));
    buttons->addWidget(_store);
    buttons->addWidget(_remove);
    buttons->addStretch(1);
    column->addLayout(buttons);
    _tokenOutcome = preferencesParagraph(QString(), this);
    _tokenOutcome->setObjectName(QStringLiteral("tokenOutcome"));
    // Hidden until a store or removal has finished; tokenOutcome() takes a hidden label to mean
    // that there is no outcome.
    _tokenOutcome->hide();
    column->addWidget(_tokenOutcome);
    column->addStretch(1);

    connect(_store, &QAbstractButton::clicked, this,
            [this] { startDetached(_storeToken(), QStringLiteral("storing the token")); });
    // Return goes through the button's click, which does nothing while the button is disabled, so
    // Return in a blank field stores nothing.
    connect(_tokenEdit, &QLineEdit::returnPressed, _store, &QAbstractButton::click);
    connect(_remove, &QAbstractButton::clicked, this,
            [this] { startDetached(_removeToken(), QStringLiteral("removing the token")); });
    // Spaces alone count as empty and keep the button off.
    connect(_tokenEdit, &QLineEdit::textChanged, this, [this] { _store->setEnabled(!_tokenEdit->text().trimmed().isEmpty()); });
    connect(&_settings, &SettingsProvider::changed, this, &ContentServicePage::_refresh);
    // The new field is empty and has sent no textChanged yet, so the first state is set by hand.
    _store->setEnabled(false);
    _refresh();
}

char16_t ContentServicePage::icon() const
{
    return Icons::cloud;
}

// Searches by object name, so it depends on each field being named "setting_" followed by its key.
// A key without a field gives nullptr, which the caller has to check.
SettingField* ContentServicePage::field(const QString& settingKey) const
{
    for (SettingField* field : _fields) {
        if (field->objectName() == QStringLiteral("setting_") + settingKey)
            return field;
    }
    return nullptr;
}

QString ContentServicePage::tokenStatus() const
{
    return _tokenStatus->text();
}

// isHidden asks whether the label itself was hidden, unlike isVisible, which is also false while
// the page is not on the screen. The text can therefore be read from a page that is not shown.
QString ContentServicePage::tokenOutcome() const
{
    return _tokenOutcome->isHidden() ? QString() : _tokenOutcome->text();
}

QAbstractButton* ContentServicePage::storeTokenButton() const
{
    return _store;
}

QAbstractButton* ContentServicePage::removeTokenButton() const
{
    return _remove;
}

// Joins the notices that are not hidden, one to a line, the first-run text before the file
// problems. It relies on _refresh hiding the labels that have nothing to say.
QString ContentServicePage::notice() const
{
    QStringList parts;
    for (const QLabel* label : { _firstRun, _fileProblems }) {
        if (!label->isHidden())
            parts << label->text();
    }
    return parts.join(u'\n');
}

void ContentServicePage::_refresh()
{
    _firstRun->setVisible(!_settings.settings().hasContentService());
    QStringList fileProblems;
    // Only the problems of the settings file are shown here; those of other kinds are passed over.
    for (const SettingsProblem& problem : _settings.problems()) {
        if (problem.kind == SettingsProblem::Kind::settingsFile)
            fileProblems << problem.text;
    }
    _fileProblems->setText(fileProblems.join(u'\n'));
    _fileProblems->setVisible(!fileProblems.isEmpty());
    switch (_settings.tokenOrigin()) {
    case SettingsProvider::TokenOrigin::environment:
        _tokenStatus->setText(QStringLiteral("The token in use comes from the environment variable QUORVEL_CMS_TOKEN; "
                                             "a token stored here is used when it is not set."));
        break;
    case SettingsProvider::TokenOrigin::keychain:
        _tokenStatus->setText(QStringLiteral("A token is stored in the keychain."));
        break;
    case SettingsProvider::TokenOrigin::none:
        _tokenStatus->setText(QStringLiteral("No token is stored."));
        break;
    }
    // The button acts on the keychain, so it is off when the token comes from the environment or
    // when there is none.
    _remove->setEnabled(_settings.tokenOrigin() == SettingsProvider::TokenOrigin::keychain);
}

// The page can be destroyed while the provider works, so the guarded pointer is checked after the
// wait, before any member is touched. An empty optional means success; otherwise it holds the text
// of the failure.
QCoro::Task<void> ContentServicePage::_storeToken()
{
    QPointer<ContentServicePage> self(this);
    // The copy lives in the coroutine and outlasts the clearing of the field. Clearing also fires
    // textChanged, which disables the store button, so a second click cannot send an empty token.
    // After a failure the token has to be pasted again.
    const QString token = _tokenEdit->text();
    // Out of the field at once: nothing keeps the token on the screen.
    _tokenEdit->clear();
    const std::optional<QString> failure = co_await _settings.storeToken(token);
    if (!self)
        co_return;
    _tokenOutcome->setText(failure.value_or(QStringLiteral("The token is stored in the keychain.")));
    _tokenOutcome->show();
}

// Follows the same pattern as _storeToken, with the same check after the wait. The button and the
// status line are left to _refresh.
QCoro::Task<void> ContentServicePage::_removeToken()
{
    QPointer<ContentServicePage> self(this);
    const std::optional<QString> failure = co_await _settings.removeToken();
    if (!self)
        co_return;
    _tokenOutcome->setText(failure.value_or(QStringLiteral("The token is removed from the keychain.")));
    _tokenOutcome->show();
}

} // namespace quorvel

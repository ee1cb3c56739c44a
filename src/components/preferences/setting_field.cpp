/*
 * Ties one line of text to one key of the settings provider, which owns the value. The end of an
 * edit goes through commit() to choose(), which offers the text to the provider and either keeps
 * the refusal in _refused or clears it. Both an accepted choice and the provider's changed signal
 * end in _refresh(), so a change made elsewhere shows here too.
 */
#include "components/preferences/setting_field.h"

#include "providers/settings_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// An empty result makes _refresh() hide the source label; that is the case for the defaults and
// for values chosen in the preferences.
QString sourceDescription(const SettingSource& source)
{
    switch (source.origin) {
    case SettingOrigin::systemFile:
        return QStringLiteral("Default for this computer, from %1.").arg(source.where);
    case SettingOrigin::settingsFile:
        return QStringLiteral("Set in the settings file %1; change it there.").arg(source.where);
    case SettingOrigin::environment:
        return QStringLiteral("Set by the environment variable %1; it cannot be changed here.").arg(source.where);
    case SettingOrigin::commandLine:
        return QStringLiteral("Set by the option %1 this program was started with; it cannot be changed here.")
            .arg(source.where);
    case SettingOrigin::defaults:
    case SettingOrigin::preferences:
        break;
    }
    return {};
}

} // namespace

SettingField::SettingField(SettingsProvider& settings, QString settingKey, const QString& label,
                           const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , _settings(settings)
    , _key(std::move(settingKey))
    , _edit(new QLineEdit(this))
    , _source(new QLabel(this))
    , _problem(new QLabel(this))
{
    setObjectName(QStringLiteral("setting_") + _key);
    auto* name = new QLabel(label, this);
    name->setFont(textFont(13, QFont::Medium));
    name->setBuddy(_edit);
    _edit->setObjectName(QStringLiteral("settingEdit_") + _key);
    _edit->setAccessibleName(label);
    _edit->setPlaceholderText(placeholder);
    _edit->setClearButtonEnabled(true);
    _edit->setMinimumHeight(32);
    for (QLabel* note : { _source, _problem }) {
        note->setWordWrap(true);
        // Paths and messages are shown literally, so a "<" in one is not taken for markup.
        note->setTextFormat(Qt::PlainText);
        note->setFont(textFont(12));
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    _source->setObjectName(QStringLiteral("settingSource"));
    _source->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(KitColors::grey500)));
    _problem->setObjectName(QStringLiteral("settingProblem"));
    _problem->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(KitColors::red400)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(name);
    layout->addWidget(_edit);
    layout->addWidget(_source);
    layout->addWidget(_problem);

    connect(_edit, &QLineEdit::editingFinished, this, &SettingField::commit);
    // textEdited comes from the user's typing and not from setText(), so the setText() in choose()
    // does not wipe out the refusal it has just recorded.
    connect(_edit, &QLineEdit::textEdited, this, [this] {
        _refused.clear();
        _showProblem(_settings.problemOf(_key).value_or(QString()));
    });
    connect(&_settings, &SettingsProvider::changed, this, &SettingField::_refresh);
    _refresh();
}

QString SettingField::sourceText() const
{
    // isHidden() looks at the label's own flag, so the text can be read before the dialog is on
    // screen; isVisible() would be false until then.
    return _source->isHidden() ? QString() : _source->text();
}

QString SettingField::problemText() const
{
    return _problem->isHidden() ? QString() : _problem->text();
}

void SettingField::commit()
{
    // editingFinished also comes when the focus leaves an untouched line. Without this test,
    // tabbing through the page would store the shown value as a choice.
    if (_edit->isModified())
        choose(_edit->text());
}

void SettingField::choose(const QString& value)
{
    if (_edit->isReadOnly())
        return;
    // The provider answers with a reason when it refuses and with nothing when it accepts.
    if (const std::optional<QString> refused = _settings.choose(_key, value)) {
        _refused = *refused;
        // The refused text stays in the line to be corrected, also when it came from outside the
        // line. setText() resets the modified flag, so leaving the line does not offer the same
        // text again.
        _edit->setText(value);
        _showProblem(_refused);
        return;
    }
    _refused.clear();
    _refresh();
}

void SettingField::_refresh()
{
    const SettingSource source = _settings.source(_key);
    const bool fixed = source.isFixed();
    _edit->setReadOnly(fixed);
    _edit->setClearButtonEnabled(!fixed);
    // What is being typed stays; everything else shows the value in effect.
    if (_refused.isEmpty() && !(_edit->hasFocus() && _edit->isModified())) {
        _edit->setText(settingValue(_settings.settings(), _key));
        _edit->setModified(false);
    }
    const QString where = sourceDescription(source);
    _source->setText(where);
    _source->setVisible(!where.isEmpty());
    // A refusal goes before the provider's own problem, because it is about the text now in the
    // line, not the value in effect.
    _showProblem(_refused.isEmpty() ? _settings.problemOf(_key).value_or(QString()) : _refused);
}

void SettingField::_showProblem(const QString& problem)
{
    _problem->setText(problem);
    _problem->setVisible(!problem.isEmpty());
}

} // namespace quorvel

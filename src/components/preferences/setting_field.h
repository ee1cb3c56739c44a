#pragma once
// One setting on a preferences page: its name, the value in effect in a line to edit, where the
// value comes from, and why it cannot be used. The value is chosen when editing ends (Enter, or
// the focus leaving the line) and takes effect at once; a value fixed from outside (the user's
// settings file, the environment, an option) is shown read-only with its source, since the
// dialog cannot change it.
#include <QWidget>

class QLabel;
class QLineEdit;

namespace quorvel {

class SettingsProvider;

class SettingField final : public QWidget {
    Q_OBJECT
public:
    SettingField(SettingsProvider& settings, QString settingKey, const QString& label, const QString& placeholder,
                 QWidget* parent = nullptr);

    QLineEdit* edit() const { return _edit; }
    // Where the value comes from, when not from the dialog or the defaults; empty otherwise.
    QString sourceText() const;
    // Why the value cannot be used (or could not be chosen); empty when it can.
    QString problemText() const;

    // Chooses what the line holds now, as the end of editing does.
    void commit();
    // Chooses `value`, as if typed and committed (the folder picker of the storage page).
    void choose(const QString& value);

private:
    void _refresh();
    void _showProblem(const QString& problem);

    SettingsProvider& _settings;
    QString _key;
    QLineEdit* _edit;
    QLabel* _source;
    QLabel* _problem;
    // A choice the holder refused; shown until the line changes or another choice is made.
    QString _refused;
};

} // namespace quorvel

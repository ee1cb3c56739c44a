#pragma once
// What assistive technology is told beyond Qt's defaults. Qt Widgets has no way to hide a
// widget from a screen reader or to give it another role, so such widgets are marked here and
// the program's accessibility rules report them: decorative pictures as invisible, nameless
// graphics; panels drawn in the window as dialogs; letter-spaced titles as headings named in
// plain words; tab rows as page tabs; the play button as pressed while it plays.
//
// A mark applies at once even to a widget whose interface Qt made already (it does so as the
// widget is built while a screen reader runs): the old interface is dropped and made anew.
#include <QAccessible>
#include <QString>

class QAbstractSlider;
class QLabel;
class QWidget;

namespace quorvel {

// Registers the program's accessibility rules with Qt; safe to call more than once.
void installAccessibilityRules();

// Hides a purely decorative widget (a background picture, the application's emblem) from
// assistive technology. Installs the rules if that has not happened yet.
void markDecorative(QWidget* widget);
bool isMarkedDecorative(const QWidget* widget);

// Reports a widget drawn inside its window as a dialog over it (a panel that holds the window's
// input until it is answered) with the dialog's role, as a separate dialog window would be.
void markAsDialog(QWidget* widget);
// The widget is such a dialog, or lies inside one.
bool isInMarkedDialog(const QWidget* widget);

// Reports the widget with this role instead of the one its class has. A checkable button
// reported as a page tab is the selected tab while it is checked (not a checked check box); a
// button keeps its press action and is named by its text when it has no accessible name.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// A title shown letter-spaced ("L I B R A R Y") is a heading named in plain words ("Library"),
// so that a screen reader says the word instead of spelling the letters.
void markAsHeading(QLabel* label, const QString& name);

// Reports a button as pressed (checked) or not, as a toggle button is, and tells assistive
// technology when that changes: the play button is pressed while the music plays. Its role and
// name stay as they are, so nothing else is said again.
void setAccessiblePressed(QWidget* widget, bool pressed);

// Tells assistive technology that a page tab became or stopped being the selected one.
void notifySelectionChanged(QWidget* tab);

// Set the accessible name or description only when it changes: Qt tells assistive technology
// of every call, also of one that sets the same text again, and widgets that follow the playback
// holder would otherwise fill the bus while the music plays.
void setAccessibleNameIfChanged(QWidget* widget, const QString& name);
void setAccessibleDescriptionIfChanged(QWidget* widget, const QString& description);

// Gives a slider's value to assistive technology in the unit a person thinks in, not in the
// slider's steps: the value times `perStep`, moving by `spokenStep` (a screen reader shows as
// many decimals as the step has). The position in a section, counted in milliseconds, is spoken
// in whole seconds with (0.001, 1).
void setAccessibleValueScale(QAbstractSlider* slider, double perStep, double spokenStep);

} // namespace quorvel

#pragma once
// What assistive technology is told beyond Qt's defaults. Qt Widgets has no way to hide a
// widget from a screen reader, so pictures that only decorate are marked here and reported as
// invisible, nameless graphics.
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

} // namespace quorvel

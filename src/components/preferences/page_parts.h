#pragma once
// The pieces the preferences pages are laid out from, so that every page reads alike: a page's
// heading, a part's heading within it, a paragraph, a warning in red, and the page's column
// inside a scrolling area.
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace quorvel {

QLabel* preferencesHeading(const QString& text, QWidget* parent);
QLabel* preferencesSubheading(const QString& text, QWidget* parent);
QLabel* preferencesParagraph(const QString& text, QWidget* parent);
QLabel* preferencesWarning(const QString& text, QWidget* parent);
// Lays `page` out as a scrolling column and gives the column's layout to fill.
QVBoxLayout* preferencesColumn(QWidget* page);

} // namespace quorvel

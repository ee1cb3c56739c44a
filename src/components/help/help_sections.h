#pragma once
// The contents of the help screen's sections other than the shortcut table: the introduction,
// the tour of the screens with pictures of them, the practice and performance modes, and the
// frequently asked questions. Each call builds a fresh section, as the screen shows it anew.
#include <QWidget>

namespace quorvel {

struct Settings;

QWidget* buildAboutSection(QWidget* parent = nullptr);
QWidget* buildNavigationSection(QWidget* parent = nullptr);
QWidget* buildPracticeSection(QWidget* parent = nullptr);
// The contact address of the first answer comes from the settings; the credits end with the
// year of the clock.
QWidget* buildFaqSection(const Settings& settings, QWidget* parent = nullptr);

// "Yes, it is. ..." with the maker's contact address, or a way to reach the maker without one.
QString freeToUseAnswer(const QString& contactAddress);
// The credits and rights line, ending with the given year.
QString creditsAnswer(int year);

} // namespace quorvel

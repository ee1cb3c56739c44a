#pragma once
// The theme the frame paints with. The program has one theme, the dark one, set from the
// start; the holder exists so that widgets have one place to read colours from and to watch.
#include <QColor>
#include <QObject>
#include <QString>

namespace quorvel {

// The colour roles and font that carry meaning elsewhere in the program.
struct ThemeData {
    bool dark = true;
    QColor primary;              // also the default title bar colour
    QColor surface;              // navigation drawer, status bar
    QColor background;
    QColor error;
    QColor secondary;
    QColor tertiary;
    QColor scrim;
    QColor inversePrimary;       // text of outlined buttons
    QColor onPrimary;            // text on primary, secondary and error
    QColor onSurface;            // text on surface and background
    QColor highlight;            // the accent: progress, selected entries and tabs
    QColor hover;
    QColor listSelected;
    QColor listIcon;
    QColor titleText;            // large, medium and small titles
    QString fontFamily;

    bool operator==(const ThemeData&) const = default;
};

// The program's dark theme.
ThemeData darkMode();

class ThemeProvider final : public QObject {
    Q_OBJECT
public:
    explicit ThemeProvider(QObject* parent = nullptr);

    const ThemeData& themeData() const { return _themeData; }
    void setThemeData(ThemeData themeData);
    void setDarkMode();
    bool isDarkMode() const { return _themeData == darkMode(); }

signals:
    void changed();

private:
    ThemeData _themeData;
};

} // namespace quorvel

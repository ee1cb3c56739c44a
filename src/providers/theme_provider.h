#pragma once
// The theme the frame paints with. The program has one theme, the dark one, set from the
// start; the holder exists so that widgets have one place to read colours from and to watch.
#include "theme/theme_data.h"

#include <QObject>

namespace quorvel {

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

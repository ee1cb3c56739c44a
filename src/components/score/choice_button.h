#pragma once
// A flat text button that can be the chosen one of a list: the movement titles and the section
// names of the score screen. The chosen one sits on the theme's highlight colour; a glyph may
// lead the text (a section's loop mark) or follow it (a section's "next" chevron), each with its
// own colour or opacity, and the whole button can be faded. A caption may stand in a smaller,
// fainter line under the text (a section's practice this week). Click, Space or Enter press it.
#include "components/kit_button.h"

#include <QColor>

#include <optional>

namespace quorvel {

class ThemeProvider;

class ChoiceButton : public KitButton {
    Q_OBJECT
public:
    struct Glyph {
        char16_t icon = 0;
        QColor color;
        double opacity = 1.0;
    };

    ChoiceButton(const ThemeProvider& theme, const QString& text, int textPixels, QWidget* parent = nullptr);

    void setChosen(bool chosen);
    bool isChosen() const { return _chosen; }
    void setLeadingGlyph(std::optional<Glyph> glyph);
    void setTrailingGlyph(std::optional<Glyph> glyph);
    const std::optional<Glyph>& leadingGlyph() const { return _leading; }
    const std::optional<Glyph>& trailingGlyph() const { return _trailing; }
    // Opacity of the whole button, 0.0 to 1.0.
    void setOpacity(double opacity);
    double opacity() const { return _opacity; }
    // Text and glyphs at the left edge (a list of titles) or centred (a row of names).
    void setTextAlignment(Qt::Alignment alignment);
    void setHeight(int pixels);
    // The line under the text; none when empty. The button grows to hold it.
    void setCaption(const QString& caption);
    const QString& caption() const { return _caption; }
    // A faint fill behind a button that is not the chosen one (none by default), so that a row
    // of them reads as separate buttons.
    void setRestingFill(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _glyphPixels() const;
    int _contentWidth() const;
    int _shownHeight() const;

    const ThemeProvider& _theme;
    bool _chosen = false;
    std::optional<Glyph> _leading;
    std::optional<Glyph> _trailing;
    double _opacity = 1.0;
    Qt::Alignment _alignment = Qt::AlignHCenter;
    int _height = 32;
    QString _caption;
    QColor _restingFill;
};

} // namespace quorvel

#pragma once
// A round button that shows a one-colour vector picture tinted in a colour (the metronome's mute
// button). The tooltip is its accessible name; Enter and Space press it.
#include "components/kit_button.h"
#include "components/practice/tinted_picture.h"

namespace quorvel {

class PictureButton final : public KitButton {
    Q_OBJECT
public:
    explicit PictureButton(int pictureSize, QWidget* parent = nullptr);

    void setPicture(const QString& resource);
    QString picture() const { return _picture.resource(); }
    void setTint(const QColor& color);
    QColor tint() const { return _tint; }
    // Sets the tooltip and the accessible name together.
    void setToolTipText(const QString& text);

    QSize sizeHint() const override { return { _size + 16, _size + 16 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _size;
    TintedPicture _picture { QString() };
    QColor _tint = Qt::white;
};

} // namespace quorvel

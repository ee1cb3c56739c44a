#pragma once
// One line of text that never wraps; when it is too long for its box its end fades out instead
// of being cut hard. Used for tile titles and the status bar's items.
#include <QColor>
#include <QWidget>

namespace quorvel {

class FadingLabel : public QWidget {
    Q_OBJECT
public:
    explicit FadingLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    // Whether the text is wider than the box (and so fades out).
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString _text;
    QColor _color = Qt::white;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace quorvel

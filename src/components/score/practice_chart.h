#pragma once
// What the Practice panel's two charts share: a run of days along the bottom (a slot per day,
// each week's first day named), a value axis at the left with its labels and faint lines, a
// focus ring for the keyboard, a tooltip for the day under the pointer, and a text that stands
// for the whole chart (its accessible name, and the line the panel shows under it). The charts
// draw what they are given; they know nothing of the log.
#include "components/focus_ring.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <optional>

class QPainter;

namespace quorvel {

class ThemeProvider;

class PracticeChart : public QWidget {
    Q_OBJECT
public:
    PracticeChart(const ThemeProvider& theme, QWidget* parent = nullptr);

    // The days shown, from `first` on, and the day the week starts on.
    void setDays(const QDate& first, int count, Qt::DayOfWeek weekStart);
    QDate firstDay() const { return _first; }
    int dayCount() const { return _count; }
    // The chart in words: its accessible name.
    void setSummary(const QString& text);
    QString summary() const { return _summary; }

    QSize minimumSizeHint() const override;

protected:
    // A value line at the left: its label, and its height in the plot from 0 (bottom) to 1.
    struct Mark {
        QString label;
        double at = 0.0;
        bool strong = false;
    };

    // The area the values are drawn in.
    QRectF plotRect() const;
    // The horizontal middle of a day's slot, and its width.
    double dayCentre(int day) const;
    double slotWidth() const;
    // The day under a point of the widget; none outside the plot.
    std::optional<int> dayAt(const QPoint& point) const;
    const ThemeProvider& theme() const { return _theme; }

    // The value axis; the plot; what the tooltip says of a day (nothing for no tooltip).
    virtual QList<Mark> marks() const = 0;
    virtual void paintPlot(QPainter& painter, const QRectF& plot) const = 0;
    virtual QString dayTip(int day) const = 0;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const ThemeProvider& _theme;
    QDate _first;
    int _count = 0;
    Qt::DayOfWeek _weekStart = Qt::Monday;
    QString _summary;
    FocusRing _focusRing;
};

} // namespace quorvel

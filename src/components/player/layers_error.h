#pragma once
// Why layers could not be switched on, in a rounded panel with a red border: the engine's error,
// the sections of the movement whose chosen tempo has no stems ("Affected sections: "), the
// tempos that have stems ("Available tempos: [80, 84, 88]") and "OK", which clears the error and
// closes the dialog. The dialog covers the window, 600 pixels wide in its middle; a click beside
// the panel or Escape closes it without clearing the error.
#include <QDialog>

class QLabel;

namespace quorvel {

class FlowLayout;
class PlaybackWatch;
class StandartButton;
class ThemeProvider;

class LayersError final : public QWidget {
    Q_OBJECT
public:
    LayersError(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* parent = nullptr);

    QLabel* errorLabel() const { return _error; }
    QStringList affectedSections() const;
    QLabel* tempos() const { return _tempos; }
    StandartButton* okButton() const { return _ok; }

    // "[80, 84, 88]", or "null" when the section has no layer tempos.
    static QString temposText(const std::optional<QList<int>>& tempos);

    // As tall as its wrapped lines need at the width it is given.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void accepted();
    // The texts or the affected sections changed, so the height the panel needs may have.
    void contentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _update();

    PlaybackWatch& _watch;
    QLabel* _error;
    QWidget* _affected;
    FlowLayout* _affectedFlow;
    QStringList _affectedNames;
    QLabel* _tempos;
    StandartButton* _ok;
};

class LayersErrorDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int panelWidth = 600;

    LayersErrorDialog(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* window);

    LayersError* panel() const { return _panel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _fitPanel();
    void _cover();

    QWidget* _window;
    LayersError* _panel;
};

} // namespace quorvel

#pragma once
// Why layers could not be switched on, in a rounded panel with a red border: the engine's error,
// the sections of the movement whose chosen tempo has no stems ("Affected sections: "), the
// tempos that have stems ("Available tempos: 80, 84, 88 bpm") and "OK", which clears the error and
// closes the dialog. The dialog covers the window, 600 pixels wide in its middle; a click beside
// the panel or Escape closes it without clearing the error.
#include <QPointer>
#include <QWidget>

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

    // "80, 84, 88 bpm", or "none" when the section has no layer tempos: never a raw list or null.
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

// The dialog is drawn inside the window it covers, as a layer over everything else in it, rather
// than as a window of its own: a window of its own needs a surface the size of the main window,
// new at each opening, and filling that fresh memory held the window for 12 to 16 ms as layers
// were switched on. While it is open it holds the window's input as a modal dialog would: clicks
// and keys go no further, and the keyboard focus stays on its panel.
class LayersErrorDialog final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 600;

    LayersErrorDialog(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* window);

    LayersError* panel() const { return _panel; }

    // Shows the dialog over the whole window, the focus on "OK".
    void open();
    // "OK" was pressed (after the error was cleared).
    void accept();
    // Dismissed by Escape or by a click beside the panel.
    void reject();

signals:
    void accepted();
    void rejected();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void _fitPanel();
    void _cover();
    void _close();
    void _keepFocus(QWidget* now);

    QWidget* _window;
    LayersError* _panel;
    // Where the focus was as the dialog opened; it goes back there as the dialog closes.
    QPointer<QWidget> _before;
};

} // namespace quorvel

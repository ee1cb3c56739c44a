#pragma once
// The row of the authoring screen's actions: the score selector, "Preview JSON", "Generate
// JSON", "Update Score" (green) and the "Publish immediately" switch. In a window too narrow
// for one row the selector and the switch take a row of their own above the buttons.
#include <QWidget>

class QBoxLayout;

namespace quorvel {

class BusyButton;
class LibraryProvider;
class OutlinedButton;
class ScoreSelector;
class ThemeProvider;
class ToggleSwitch;

class AuthoringActionsBar final : public QWidget {
    Q_OBJECT
public:
    AuthoringActionsBar(const ThemeProvider& theme, const LibraryProvider& library, QWidget* parent = nullptr);

    ScoreSelector* scoreSelector() const { return _selector; }
    OutlinedButton* previewButton() const { return _preview; }
    OutlinedButton* generateButton() const { return _generate; }
    BusyButton* updateButton() const { return _update; }
    ToggleSwitch* publishSwitch() const { return _publish; }
    bool isOneRow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int _oneRowWidth() const;

    ScoreSelector* _selector;
    OutlinedButton* _preview;
    OutlinedButton* _generate;
    BusyButton* _update;
    ToggleSwitch* _publish;
    QBoxLayout* _rows;
};

} // namespace quorvel

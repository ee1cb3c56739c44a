#pragma once
// The start button of the practice playlist. It says what a press will do: "Start Session"
// ("Start" on the tablet layout) on green when the ticked movements belong to the open score,
// "Start Other Score" on amber when they belong to another score (which is then the one
// started), and "Playlist Empty", inert, when nothing is ticked. On the tablet layout it is
// faint while the playlist does not hold the movement shown.
#include "actions/start_session.h"
#include "components/kit_button.h"

#include <QColor>

namespace quorvel {

struct AppContext;

class StartSessionButton final : public KitButton {
    Q_OBJECT
public:
    explicit StartSessionButton(AppContext& context, QWidget* parent = nullptr);

    void setTablet(bool tablet);
    StartSessionTarget target() const { return _target; }
    QColor faceColor() const;
    double opacity() const { return _opacity; }
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _start();

    AppContext& _context;
    bool _tablet = false;
    StartSessionTarget _target = StartSessionTarget::none;
    double _opacity = 1.0;
};

} // namespace quorvel

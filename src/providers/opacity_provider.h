#pragma once
// The opacity of the colour overlay that marks sections on the practice side panel. It is
// shown only while section colouring is switched on; the chosen opacity is remembered in the
// preference store. One holder is made for each side panel, and making it loads the value.
#include "platform/preference_store.h"

#include <QCoroTask>
#include <QObject>

namespace quorvel {

class OpacityProvider final : public QObject {
    Q_OBJECT
public:
    // The opacity used while colouring is on and none has been chosen yet.
    static constexpr double defaultOpacity = 0.25;

    // Starts getOpacity().
    explicit OpacityProvider(PreferenceStore& preferences, QObject* parent = nullptr);

    double opacity() const { return _opacity; }

    // The stored opacity (or the default) while "sectionsColorized" is true, else 0.0.
    QCoro::Task<void> getOpacity();
    // Sets and stores the opacity (clamped to 0.0-1.0), marking that one was chosen.
    QCoro::Task<void> setOpacity(double value);
    // Hides the overlay without touching what is stored.
    void resetOpacity();

signals:
    void changed();

private:
    PreferenceStore& _preferences;
    double _opacity = 0.0;
};

} // namespace quorvel

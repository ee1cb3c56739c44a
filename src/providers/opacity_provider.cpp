/*
 * Works out the overlay opacity from the stored preferences and writes a chosen value back.
 * Neither coroutine waits on anything, so both finish within the call, and the constructor returns
 * with the value loaded.
 */
#include "providers/opacity_provider.h"

#include <algorithm>

namespace quorvel {

OpacityProvider::OpacityProvider(PreferenceStore& preferences, QObject* parent)
    : QObject(parent)
    , _preferences(preferences)
{
    getOpacity();
}

QCoro::Task<void> OpacityProvider::getOpacity()
{
    if (_preferences.getBool(PreferenceKeys::sectionsColorized).value_or(false)) {
        // A hand-edited file may hold anything; the overlay only understands 0.0-1.0.
        _opacity = std::clamp(_preferences.getReal(PreferenceKeys::opacity).value_or(defaultOpacity), 0.0, 1.0);
    } else {
        _opacity = 0.0;
    }
    emit changed();
    co_return;
}

QCoro::Task<void> OpacityProvider::setOpacity(double value)
{
    // Clamped before storing, so 1.7 is both used and remembered as 1.0.
    _opacity = std::clamp(value, 0.0, 1.0);
    _preferences.setReal(PreferenceKeys::opacity, _opacity);
    _preferences.setBool(PreferenceKeys::opacitySet, true);
    emit changed();
    co_return;
}

void OpacityProvider::resetOpacity()
{
    // Lasts until the next getOpacity() or setOpacity() call.
    _opacity = 0.0;
    emit changed();
}

} // namespace quorvel

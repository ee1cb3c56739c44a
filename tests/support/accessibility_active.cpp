#include "support/accessibility_events.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace quorvel::test {

// As Qt's own accessibility tests do: Qt hands events on only while the platform reports an
// assistive technology, which the offscreen platform never does by itself.
void setAccessibilityActive(bool active)
{
    if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility* accessibility = integration->accessibility())
            accessibility->setActive(active);
    }
}

} // namespace quorvel::test

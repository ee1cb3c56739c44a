#include "components/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace quorvel {

namespace {

constexpr char decorativeProperty[] = "quorvelDecorative";
constexpr char dialogProperty[] = "quorvelDialog";

class DecorativeAccessible final : public QAccessibleWidget {
public:
    explicit DecorativeAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Graphic)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }

    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* decorativeFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(decorativeProperty).toBool())
        return new DecorativeAccessible(widget);
    if (widget && widget->property(dialogProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

} // namespace

void installAccessibilityRules()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(decorativeFactory);
}

void markDecorative(QWidget* widget)
{
    installAccessibilityRules();
    widget->setProperty(decorativeProperty, true);
    widget->setFocusPolicy(Qt::NoFocus);
}

void markAsDialog(QWidget* widget)
{
    installAccessibilityRules();
    widget->setProperty(dialogProperty, true);
}

bool isInMarkedDialog(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (at->property(dialogProperty).toBool())
            return true;
    }
    return false;
}

bool isMarkedDecorative(const QWidget* widget)
{
    return widget->property(decorativeProperty).toBool();
}

} // namespace quorvel

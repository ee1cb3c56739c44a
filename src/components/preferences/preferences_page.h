#pragma once
// A page of the preferences dialog: one topic, its title in the dialog's list of topics. A new
// topic is one page class and one line in preferencesPages() (preferences_pages.cpp); the
// dialog lists the pages in that order. A page applies and stores each change as it is made,
// through the holder it changes; it has no "Apply".
#include <QList>
#include <QWidget>

#include <functional>

namespace quorvel {

struct AppContext;

class PreferencesPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The topic's name in the dialog's list, e.g. "Content service".
    virtual QString title() const = 0;
    // The icon glyph beside it (Icons in theme/fonts.h).
    virtual char16_t icon() const = 0;
};

using PreferencesPageFactory = std::function<PreferencesPage*(AppContext& context, QWidget* parent)>;

// Every page, in the order the dialog lists them.
QList<PreferencesPageFactory> preferencesPages();

} // namespace quorvel

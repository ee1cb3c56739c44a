/*
 * Shows one help section at a time under a row of tabs. A tab, the Previous and Next buttons and a
 * change of key bindings all go through changeSection(), which throws away the shown section,
 * builds the wanted one anew and brings the tabs into line. The scroll bar's value shows or hides
 * a button that leads back to the top; the animation behind it moves the same scroll bar, so the
 * button hides on the way up.
 */
#include "screens/help_screen.h"

#include "actions/practice/practice_presenter.h"
#include "components/accessibility.h"
#include "components/app_context.h"
#include "components/filled_button.h"
#include "components/help/help_sections.h"
#include "components/help/keyboard_shortcuts_section.h"
#include "components/icon_button.h"
#include "components/separator_line.h"
#include "components/standart_button.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace quorvel {

namespace {

constexpr int margin = 32;
constexpr int tabGap = 16;
constexpr int tabHeight = 38;
constexpr int toTopCorner = 30;
const QColor highlight = accentColor;
const QColor idleTab = atAlpha(KitColors::midGrey, 26);

// "about" becomes "About" and "faq" becomes "Faq"; only the first letter changes.
QString tabLabel(const QString& key)
{
    return key.left(1).toUpper() + key.mid(1);
}

} // namespace

HelpScreen::HelpScreen(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _scroll(new QScrollArea(this))
    , _content(new QWidget)
    , _contentLayout(new QVBoxLayout(_content))
    , _toTop(new IconButton(context.theme, Icons::arrowUpward, QStringLiteral("Scroll to top"), this))
    , _animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("HelpScreen"));
    const Settings& settings = context.settings;
    // Builders rather than widgets, so that a section is made when it is opened and the shortcuts
    // are read then. The order here is the order of the tabs and of Previous and Next.
    _sections = {
        { QStringLiteral("about"), [] { return buildAboutSection(); } },
        { QStringLiteral("navigation"), [] { return buildNavigationSection(); } },
        { QStringLiteral("practice"), [] { return buildPracticeSection(); } },
        { QStringLiteral("shortcuts"), [this] { return new KeyboardShortcutsSection(_context.practice.bindings()); } },
        { QStringLiteral("faq"), [&settings] { return buildFaqSection(settings); } },
    };

    // The row of tabs is a list of page tabs, the current section's tab the selected one.
    auto* tabStrip = new QWidget(this);
    tabStrip->setObjectName(QStringLiteral("helpTabs"));
    tabStrip->setAccessibleName(QStringLiteral("Help sections"));
    setAccessibleRole(tabStrip, QAccessible::PageTabList);
    auto* tabs = new QHBoxLayout(tabStrip);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(tabGap);
    for (const Section& section : std::as_const(_sections)) {
        auto* button = new FilledButton(tabLabel(section.key), idleTab, 0, tabStrip);
        button->setObjectName(QStringLiteral("helpTab_") + section.key);
        button->setFixedHeight(tabHeight);
        button->setRadius(8);
        button->setCheckable(true);
        setAccessibleRole(button, QAccessible::PageTab);
        const QString key = section.key;
        connect(button, &QAbstractButton::clicked, this, [this, key] { changeSection(key); });
        tabs->addWidget(button);
        // _tabs[i] belongs to _sections[i]; tab() and _updateTabs() rely on the two lists keeping
        // the same order.
        _tabs << button;
    }
    tabs->addStretch(1);

    _scroll->setObjectName(QStringLiteral("helpScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(_content);
    // setWidget() turns the background fill on, so it has to be switched off after that call.
    _content->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _contentLayout->setContentsMargins(0, 0, 12, 32);
    _contentLayout->setSpacing(0);
    // The section and its Previous/Next row go above this.
    _contentLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    // The right margin is 32 - 12 = 20, and the content adds its own 12, which makes 32 as on the
    // left while the scroll bar sits nearer the edge. The bottom is 0 because the content has its
    // own 32, which scrolls with it.
    layout->setContentsMargins(margin, margin, margin - 12, 0);
    layout->setSpacing(0);
    layout->addWidget(tabStrip);
    layout->addSpacing(24);
    layout->addWidget(new SeparatorLine(2, this));
    layout->addSpacing(24);
    layout->addWidget(_scroll, 1);

    _toTop->setObjectName(QStringLiteral("scrollToTopButton"));
    _toTop->setIconColor(Qt::white);
    _toTop->setFaceColor(withAlpha(highlight, 0.8));
    _toTop->hide();
    connect(_toTop, &QAbstractButton::clicked, this, &HelpScreen::scrollToTop);

    _animation->setDuration(scrollMs);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _scroll->verticalScrollBar()->setValue(value.toInt()); });
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &HelpScreen::_scrollListener);

    // The shortcuts show the keys and pedals bound now, also just learnt in the preferences.
    connect(&context.practice, &PracticePresenter::bindingsChanged, this, [this] {
        // Only an open shortcuts section is out of date; a closed one is built from the present
        // bindings when opened. Rebuilding also takes it back to its top.
        if (_current == QLatin1String("shortcuts"))
            changeSection(_current);
    });
    changeSection(_sections.first().key);
}

QStringList HelpScreen::sectionKeys() const
{
    QStringList keys;
    for (const Section& section : _sections)
        keys << section.key;
    return keys;
}

FilledButton* HelpScreen::tab(const QString& key) const
{
    const int index = int(sectionKeys().indexOf(key));
    return index < 0 ? nullptr : _tabs.value(index);
}

// The current key is not skipped: it builds its section again, which the bindingsChanged handler
// relies on. An unknown key changes nothing.
void HelpScreen::changeSection(const QString& key)
{
    const int index = int(sectionKeys().indexOf(key));
    if (index < 0)
        return;
    _current = key;
    _scroll->setAccessibleName(tabLabel(key));
    // A return to the top still running would go on moving the scroll bar under the new section.
    _animation->stop();
    // The old pieces go later (the press that got us here may come from one of their buttons),
    // but out of sight now, or the two sections would paint over each other until then.
    if (_section) {
        _contentLayout->removeWidget(_section);
        _section->hide();
        _section->deleteLater();
    }
    if (_stepRow) {
        _contentLayout->removeWidget(_stepRow);
        _stepRow->hide();
        _stepRow->deleteLater();
    }
    _section = _sections[index].build();
    _section->setParent(_content);
    // With the old section and row taken out above, the layout holds only the stretch, so index 0
    // puts the section above it and index 1 later puts the step row between the two.
    _contentLayout->insertWidget(0, _section);

    // Previous and Next, centred under the section, each only where there is a section to go to.
    _stepRow = new QWidget(_content);
    _stepRow->setObjectName(QStringLiteral("helpStepRow"));
    auto* row = new QHBoxLayout(_stepRow);
    row->setContentsMargins(0, 16, 0, 0);
    row->setSpacing(24);
    row->addStretch(1);
    // The old buttons go with their row, so the pointers are cleared first and stay null at the
    // ends: of five sections, index 0 gets no Previous, and for index 4 the test 5 < 5 gives no
    // Next.
    _previous = nullptr;
    _next = nullptr;
    if (index > 0) {
        const QString before = _sections[index - 1].key;
        _previous = new StandartButton(_context.theme, QStringLiteral("Previous"), Icons::arrowBack, greenColor.lighter(140),
                                       greenColor, [this, before] { changeSection(before); },
                                       OutlinedButton::IconSide::start, _stepRow);
        _previous->setObjectName(QStringLiteral("helpPrevious"));
        row->addWidget(_previous);
    }
    if (index + 1 < _sections.size()) {
        const QString after = _sections[index + 1].key;
        _next = new StandartButton(_context.theme, QStringLiteral("Next"), Icons::arrowForward, greenColor.lighter(140),
                                   greenColor, [this, after] { changeSection(after); }, OutlinedButton::IconSide::end,
                                   _stepRow);
        _next->setObjectName(QStringLiteral("helpNext"));
        row->addWidget(_next);
    }
    row->addStretch(1);
    _contentLayout->insertWidget(1, _stepRow);
    _updateTabs();

    // The new section starts at its top; the animated return to the top after the next frame
    // then has nothing left to do unless something scrolled in between.
    _scroll->verticalScrollBar()->setValue(0);
    QTimer::singleShot(0, this, [this] {
        if (_scroll->verticalScrollBar()->value() != 0)
            scrollToTop();
    });
}

void HelpScreen::_updateTabs()
{
    for (qsizetype i = 0; i < _tabs.size(); ++i) {
        const bool current = _sections[i].key == _current;
        _tabs[i]->setFillColor(current ? highlight : idleTab);
        // A click toggles a checkable button by itself, so pressing the current tab has just
        // unchecked it; it then differs from `current` and is checked again below.
        if (_tabs[i]->isChecked() == current)
            continue;
        _tabs[i]->setChecked(current);
        notifySelectionChanged(_tabs[i]);
    }
}

void HelpScreen::scrollToTop()
{
    _animation->stop();
    _animation->setStartValue(_scroll->verticalScrollBar()->value());
    _animation->setEndValue(0);
    _animation->start();
}

void HelpScreen::_scrollListener(int distance)
{
    // The flag limits the work to crossing the threshold. At scrollToTopFrom itself the button
    // shows; one step less hides it.
    if (distance >= scrollToTopFrom && !_scrollToTopShown) {
        _scrollToTopShown = true;
        _placeScrollToTop();
        _toTop->show();
        // The button lies outside the layout and overlaps its siblings; raise() puts it on top of
        // them.
        _toTop->raise();
    } else if (distance < scrollToTopFrom && _scrollToTopShown) {
        _scrollToTopShown = false;
        _toTop->hide();
    }
}

void HelpScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _placeScrollToTop();
}

void HelpScreen::_placeScrollToTop()
{
    // No layout places the button, so this runs again on each resize. In a screen of 1000 by 700
    // with a size hint of 40 by 40 it goes to x = 1000 - 30 - 40 = 930 and y = 700 - 30 - 40 =
    // 630.
    const QSize size = _toTop->sizeHint();
    _toTop->setGeometry(width() - toTopCorner - size.width(), height() - toTopCorner - size.height(), size.width(),
                        size.height());
}

} // namespace quorvel

#pragma once
// The help screen: five sections shown one at a time (about, navigation, practice, shortcuts,
// faq), chosen with a row of tabs or stepped through with "Previous" and "Next" under each
// section. The section scrolls by itself; once it is scrolled 500 pixels or more a round button
// takes it back to the top. It keeps only which section is shown and where it is scrolled.
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace quorvel {

struct AppContext;
class FilledButton;
class IconButton;
class StandartButton;

class HelpScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrollToTopFrom = 500;
    static constexpr int scrollMs = 500;

    explicit HelpScreen(AppContext& context, QWidget* parent = nullptr);

    // "about", "navigation", "practice", "shortcuts", "faq".
    QStringList sectionKeys() const;
    QString currentSection() const { return _current; }
    QWidget* sectionWidget() const { return _section; }
    QScrollArea* scrollArea() const { return _scroll; }
    FilledButton* tab(const QString& key) const;
    // Null while the current section is the first (Previous) or the last (Next).
    StandartButton* previousButton() const { return _previous; }
    StandartButton* nextButton() const { return _next; }
    IconButton* scrollToTopButton() const { return _toTop; }
    bool isScrollToTopShown() const { return _scrollToTopShown; }
    // The scroll animation, for tests that run it to its end.
    QVariantAnimation* scrollAnimation() const { return _animation; }

    // Shows the section from its top.
    void changeSection(const QString& key);
    // Scrolls to the top over 500 ms, easing out.
    void scrollToTop();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Section {
        QString key;
        std::function<QWidget*()> build;
    };

    void _scrollListener(int distance);
    void _placeScrollToTop();
    void _updateTabs();

    AppContext& _context;
    QList<Section> _sections;
    QString _current;
    bool _scrollToTopShown = false;
    QList<FilledButton*> _tabs;
    QScrollArea* _scroll;
    QWidget* _content;
    QVBoxLayout* _contentLayout;
    QWidget* _section = nullptr;
    QWidget* _stepRow = nullptr;
    StandartButton* _previous = nullptr;
    StandartButton* _next = nullptr;
    IconButton* _toTop;
    QVariantAnimation* _animation;
};

} // namespace quorvel

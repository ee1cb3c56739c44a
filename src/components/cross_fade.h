#pragma once
// Shows one of two widgets in the same place and cross-fades between them when the choice
// changes. At rest only the chosen widget is shown, with no effect on it; tests can run a fade
// to its end with finish() instead of waiting for it.
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace quorvel {

class CrossFade final : public QWidget {
    Q_OBJECT
public:
    CrossFade(QWidget* first, QWidget* second, int durationMs, QWidget* parent = nullptr);

    // 0 for the first widget, 1 for the second; fades when it changes.
    void setCurrent(int which);
    int current() const { return _current; }
    bool isFading() const;
    // Jumps a running fade to its end.
    void finish();

private:
    void _settle();

    QWidget* _widgets[2];
    int _current = 0;
    QVariantAnimation* _fade;
};

} // namespace quorvel

#pragma once
// The tempo selector of a section: the heading "T E M P O S: " over one round chip per tempo of
// the section, wrapped and centred. Up to 13 chips sit side by side; from 14 on they are a
// little smaller and overlap. Pressing a chip chooses that tempo for the playing section (or,
// with "all sections" on, for every section of its movement); chips the layers cannot play, and
// every chip while audio reloads, take no presses. The performance sidebar and the narrow
// practice body show it.
#include "models/section.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace quorvel {

struct AppContext;
class FlowLayout;
class TempoChip;

class SectionTempos final : public QWidget {
    Q_OBJECT
public:
    // Chips from this many on are smaller and overlap.
    static constexpr int overlapFrom = 14;
    static constexpr int overlapPixels = 10;

    explicit SectionTempos(AppContext& context, QWidget* parent = nullptr);

    void setSection(const Section& section);
    const std::optional<Section>& section() const { return _section; }
    const QList<TempoChip*>& chips() const { return _chips; }
    TempoChip* chip(int tempo) const;
    // The tempo shown as selected, if any.
    std::optional<int> selectedTempo() const;
    QString headingText() const;

private:
    void _rebuild();
    void _refresh();
    void _press(int tempo);
    bool _isForbidden(int tempo) const;

    AppContext& _context;
    QLabel* _heading;
    FlowLayout* _flow;
    std::optional<Section> _section;
    QList<TempoChip*> _chips;
    int _labelWidth = 0;
};

} // namespace quorvel

#pragma once
// The score screen's panels under their headings. On the desktop layout: the movements with the
// playlist in the left column; in the right, the sections, then "Section starts at:" over the
// current section's page image, and under it the tempo line with the play button that previews
// the section (a stop square while anything plays). On the tablet layout the movements and the
// sections share the row and the image part follows below them, centred and at most 700 wide,
// its tempo line free to wrap.
#include "models/section.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quorvel {

struct AppContext;
class IconButton;
class ScoreMovements;
class ScoreSections;
class SectionImagePanel;

// "Available tempos: 60 - 72 bpm, with a step of 4" for the section's tempo list.
QString tempoLineText(const Section& section);

class MvtSections final : public QWidget {
    Q_OBJECT
public:
    static constexpr int imageTabletMaxWidth = 700;

    explicit MvtSections(AppContext& context, QWidget* parent = nullptr);

    void setTablet(bool tablet);
    bool isTablet() const { return _tablet; }

    ScoreMovements* movements() const { return _movements; }
    ScoreSections* sections() const { return _sections; }
    SectionImagePanel* image() const { return _image; }
    IconButton* playButton() const { return _play; }
    QLabel* tempoLine() const { return _tempoLine; }
    QWidget* imagePart() const { return _imagePart; }

private:
    void _refresh();
    void _playOrStop();

    AppContext& _context;
    ScoreMovements* _movements;
    ScoreSections* _sections;
    QWidget* _right;
    QVBoxLayout* _rightLayout;
    QVBoxLayout* _layout;
    // The row under the columns that holds the image part on the tablet layout.
    QWidget* _below = nullptr;
    QHBoxLayout* _belowLayout = nullptr;
    QWidget* _imagePart;
    SectionImagePanel* _image;
    QLabel* _tempoLine;
    IconButton* _play;
    bool _tablet = false;
};

} // namespace quorvel

#pragma once
// The sections a movement folder gave, in the order they were found: one card per section with
// its key as the title and its tempo range, step, movement and image below. A list view, so the
// keyboard moves through it and assistive technology reads each entry's lines.
#include "models/section_info.h"

#include <QListWidget>

namespace quorvel {

class ThemeProvider;

class SectionInfoList final : public QListWidget {
    Q_OBJECT
public:
    explicit SectionInfoList(const ThemeProvider& theme, QWidget* parent = nullptr);

    void setSections(const QList<SectionInfo>& sections);
    // The lines below a section's title, as shown.
    static QStringList detailLines(const SectionInfo& info);

private:
    QList<SectionInfo> _shown;
};

} // namespace quorvel

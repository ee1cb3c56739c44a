#pragma once
// The panel of a section's page image (SectionImage is the record it comes from), always 16 : 9
// on a light grey ground: "No image yet" when the score holder's current section has none,
// "Image is not available, app is offline" when its file is missing while offline, a small
// spinner while the file is on its way, else the image, fitted whole and centred. The image is
// decoded and fitted to the panel on a pool thread; until it is ready the panel keeps what it
// showed (the page before, or this page at its old size).
#include <QImage>
#include <QWidget>

#include <optional>

namespace quorvel {

struct AppContext;
class PagePictures;
class ProgressRing;

class SectionImagePanel final : public QWidget {
    Q_OBJECT
public:
    enum class Shows { noImageYet, offline, waiting, image };

    explicit SectionImagePanel(AppContext& context, QWidget* parent = nullptr);

    // The local image file, or none while it is being fetched.
    void setFile(const std::optional<QString>& file);
    Shows shows() const { return _shows; }
    QString shownText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _update();
    QSize _pixels() const;
    void _requestPage();

    AppContext& _context;
    std::optional<QString> _file;
    PagePictures* _pages;
    // What the last paint drew, to stand in while the page for the current file and size is made.
    QImage _shown;
    Shows _shows = Shows::noImageYet;
    ProgressRing* _spinner;
};

} // namespace quorvel

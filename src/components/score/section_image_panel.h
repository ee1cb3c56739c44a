#pragma once
// The panel of a section's page image (SectionImage is the record it comes from), always 16 : 9
// on a light grey ground: "No image yet" when the score holder's current section has none,
// "Image is not available, app is offline" when its file is missing while offline, a small
// spinner while the file is on its way, else the image, fitted whole and centred. The image is
// decoded once per file and scaled once per size.
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace quorvel {

struct AppContext;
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

    AppContext& _context;
    std::optional<QString> _file;
    QString _decodedFile;
    QImage _image;
    QPixmap _scaled;
    Shows _shows = Shows::noImageYet;
    ProgressRing* _spinner;
};

} // namespace quorvel

#pragma once
// The named states of the screen gallery, each a short script on the driver. Screens add their
// states here as they are built.
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

namespace quorvel::tool {

class GalleryDriver;

struct GalleryState {
    QString name;
    // What the picture shows, for the list the command prints.
    QString shows;
    std::function<void(GalleryDriver&)> prepare;
};

const QList<GalleryState>& galleryStates();

// The pictures of our own screens that the help screen shows, made the same way and saved under
// their asset names (assets/images/<name>.png) at `width` pixels wide.
struct HelpPictureRecipe {
    QString name;
    QString shows;
    QSize windowSize;
    int width;
    std::function<void(GalleryDriver&)> prepare;
};

const QList<HelpPictureRecipe>& helpPictureRecipes();

} // namespace quorvel::tool

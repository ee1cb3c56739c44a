#pragma once
// The named states of the screen gallery, each a short script on the driver. Screens add their
// states here as they are built.
#include <QList>
#include <QString>

#include <functional>

namespace quorvel::tool {

class GalleryDriver;

struct GalleryState {
    QString name;
    // What the picture shows, for the list the command prints.
    QString shows;
    std::function<void(GalleryDriver&)> prepare;
    // The version the program reports as running (the build's when empty): an older one makes
    // the catalogue's published version an update.
    QString runningVersion = {};
};

const QList<GalleryState>& galleryStates();

} // namespace quorvel::tool

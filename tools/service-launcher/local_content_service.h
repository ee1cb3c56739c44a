#pragma once
// The local content service (tools/content-service) on the demo catalogue, started with a token
// of its own on a free loopback port and stopped with this object.
#include "platform/settings.h"

#include <QProcess>
#include <QString>
#include <QTextStream>

#include <memory>

namespace quorvel::tool {

// The demo catalogue to serve: `given` when set, else data/demo as scripts/run makes it, else
// one generated (once) with quorvel-demo into `<build>/<cacheName>`. Empty when none could be had.
QString demoCatalogue(const QString& given, const QString& cacheName, QTextStream& err);

class LocalContentService {
public:
    LocalContentService() = default;
    ~LocalContentService();
    LocalContentService(const LocalContentService&) = delete;
    LocalContentService& operator=(const LocalContentService&) = delete;

    // With `testControls` the service also takes the test controls (tools/content-service's
    // README), with which the gallery holds a download in mid-course.
    bool start(const QString& catalogue, QTextStream& err, bool testControls = false);
    // `settings` pointed at this service (addresses, project and token).
    void configure(Settings& settings) const;
    const QString& url() const { return _url; }
    // The service's process, 0 when it is not running.
    qint64 processId() const { return _process.processId(); }

private:
    QProcess _process;
    QString _url;
    QString _token;
};

// The service started on demoCatalogue(given, cacheName) and `settings` pointed at it; null, with
// the reason on `err`, when there is no catalogue or the service did not start.
std::unique_ptr<LocalContentService> startDemoService(const QString& given, const QString& cacheName,
                                                      Settings& settings, QTextStream& err,
                                                      bool testControls = false);

} // namespace quorvel::tool

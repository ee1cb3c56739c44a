/*
 * Finds or makes a demo catalogue, runs the content service on it as a node child process and
 * points the settings at that process. Token and port belong to one start: the token is drawn at
 * random, the port is read from the service's own output. Settings can therefore be filled in only
 * after a successful start. The destructor ends the process.
 */
#include "local_content_service.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sys/prctl.h>

#include <csignal>

namespace quorvel::tool {

QString demoCatalogue(const QString& given, const QString& cacheName, QTextStream& err)
{
    if (!given.isEmpty())
        return given;
    const QString runData = QStringLiteral(QUORVEL_SOURCE_DIR "/data/demo");
    // The directory alone does not count: without its .generated file the search goes on to the
    // build tree.
    if (QFileInfo::exists(runData + QStringLiteral("/.generated")))
        return runData;
    const QString built = QStringLiteral(QUORVEL_BINARY_DIR "/") + cacheName;
    if (QFileInfo::exists(built + QStringLiteral("/documents")))
        return built;
    err << "generating the demo catalogue into " << built << Qt::endl;
    // Blocks until the generator has ended; a crash or a failure to start gives a negative status
    // and, like a non-zero exit, yields an empty path.
    const int status = QProcess::execute(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-demo/quorvel-demo"), { built });
    return status == 0 ? built : QString();
}

bool LocalContentService::start(const QString& catalogue, QTextStream& err, bool testControls)
{
    _token = QString::number(QRandomGenerator::system()->generate64(), 16)
        + QString::number(QRandomGenerator::system()->generate64(), 16);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The token reaches the service through its environment, never its command line.
    environment.insert(QStringLiteral("CONTENT_SERVICE_TOKEN"), _token);
    _process.setProcessEnvironment(environment);
    // Port 0 leaves the choice of a free port to the system, so the address has to be read back
    // from the output below.
    QStringList arguments { QStringLiteral(QUORVEL_SOURCE_DIR "/tools/content-service/server.mjs"),
                            QStringLiteral("--data"), catalogue, QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--project"), QStringLiteral("demo") };
    if (testControls)
        arguments << QStringLiteral("--test-controls");
    // The service ends with the tool or benchmark that started it, even when that one crashes or
    // is killed: nothing else would stop it.
    _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _process.start(QStringLiteral("node"), arguments);
    if (!_process.waitForStarted(10000)) {
        err << "node did not start: " << _process.errorString() << Qt::endl;
        return false;
    }
    QByteArray line;
    // Output can arrive in pieces, which are joined until a newline is in. The 30 seconds apply to
    // each wait, not to the whole; a timeout or an early exit ends the loop, and without the
    // address the match below fails.
    while (!line.contains('\n') && _process.waitForReadyRead(30000))
        line += _process.readAllStandardOutput();
    const auto match = QRegularExpression(QStringLiteral("listening (http://127\\.0\\.0\\.1:\\d+)")).match(QString::fromUtf8(line));
    if (!match.hasMatch()) {
        err << "the content service did not start (run scripts/install-deps for its packages)" << Qt::endl;
        return false;
    }
    _url = match.captured(1);
    return true;
}

void LocalContentService::configure(Settings& settings) const
{
    settings.cmsApiBase = _url;
    settings.storageBase = _url + QStringLiteral("/storage/v1/object/public/");
    settings.imageCdnBase = _url + QStringLiteral("/images/demo/production/");
    settings.cmsProjectId = QStringLiteral("demo");
    settings.cmsToken = _token;
}

LocalContentService::~LocalContentService()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.terminate();
    if (!_process.waitForFinished(5000))
        _process.kill();
}

std::unique_ptr<LocalContentService> startDemoService(const QString& given, const QString& cacheName,
                                                      Settings& settings, QTextStream& err, bool testControls)
{
    const QString catalogue = demoCatalogue(given, cacheName, err);
    if (catalogue.isEmpty()) {
        err << "no demo catalogue\n";
        return nullptr;
    }
    auto service = std::make_unique<LocalContentService>();
    // On failure the service object is destroyed on return, which ends a process that started but
    // gave no address; the settings are left untouched.
    if (!service->start(catalogue, err, testControls))
        return nullptr;
    service->configure(settings);
    return service;
}

} // namespace quorvel::tool

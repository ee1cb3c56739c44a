/*
 * Settles whether a process answers later launches or hands over to the running one.
 * bringRunningForward() decides by trying the lock: its holder opens a local server, while a
 * launch without the lock sends one line and waits for one line back. Requests reach _answer()
 * through the event loop, and one that comes before listen() has supplied a window is kept in
 * _pending and carried out there.
 */
#include "app/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace quorvel {

Q_LOGGING_CATEGORY(lcInstance, "quorvel.instance")

namespace {

constexpr QByteArrayView raiseRequest = "raise\n";
constexpr QByteArrayView raiseAnswer = "raised\n";
// How long a later launch waits for the running one: it answers from its event loop, which may
// be busy for a moment as a session starts.
constexpr int answerPatienceMs = 5000;

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent)
    , _folder(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    // Members, the lock among them, are destroyed before QObject deletes the child server. Closing
    // it here removes the socket while the lock is still held, so that a process taking over
    // cannot lose its new socket.
    if (_server)
        _server->close();
}

bool SingleInstance::bringRunningForward()
{
    QDir().mkpath(_folder);
    const QString socketPath = _folder + QStringLiteral("/quorvel.socket");
    _lock = std::make_unique<QLockFile>(_folder + QStringLiteral("/quorvel.lock"));
    // Only a lock whose process is gone is stale, however old it is.
    _lock->setStaleLockTime(0);
    if (_lock->tryLock(0)) {
        _server = new QLocalServer(this);
        _server->setSocketOptions(QLocalServer::UserAccessOption);
        // A crashed process leaves its socket file behind, and listen() would fail on it. This
        // must stay behind the lock, or it would remove the socket of a running instance.
        QLocalServer::removeServer(socketPath);
        if (!_server->listen(socketPath))
            qCWarning(lcInstance).noquote() << "later launches cannot reach this one:" << _server->errorString();
        connect(_server, &QLocalServer::newConnection, this, &SingleInstance::_answer);
        return false;
    }

    // The running one listens just after it takes the lock; give it that moment.
    QLocalSocket socket;
    QElapsedTimer waited;
    waited.start();
    while (true) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(500))
            break;
        if (waited.elapsed() > 1000) {
            qCWarning(lcInstance).noquote() << "Quorvel is already running but cannot be reached:" << socket.errorString();
            return true;
        }
        // A refused connection fails at once, so this pause keeps the loop from spinning: about 50
        // tries fit into the 1000 ms.
        QThread::msleep(20);
    }
    socket.write(raiseRequest.data(), raiseRequest.size());
    socket.waitForBytesWritten(answerPatienceMs);
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(answerPatienceMs))
        answer += socket.readAll();
    if (answer != raiseAnswer)
        qCWarning(lcInstance) << "Quorvel is already running but did not answer";
    return true;
}

void SingleInstance::listen(QWidget& window)
{
    _window = &window;
    if (std::exchange(_pending, false))
        _raise();
}

void SingleInstance::_answer()
{
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray request = socket->readLine();
            if (request != raiseRequest) {
                socket->disconnectFromServer();
                return;
            }
            ++_broughtForward;
            qCInfo(lcInstance) << "a later launch brings the window forward";
            // The answer is sent in both cases, so the later launch need not wait for the window
            // to exist.
            if (_window)
                _raise();
            else
                _pending = true;
            socket->write(raiseAnswer.data(), raiseAnswer.size());
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

void SingleInstance::_raise()
{
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    _window->setWindowState((_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    _window->show();
    _window->raise();
    _window->activateWindow();
    emit activationRequested();
}

} // namespace quorvel

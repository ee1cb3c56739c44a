#pragma once
// One Quorvel per user, since two would write the same preferences, sessions and cache. The
// first to start holds a lock file and listens on a local socket, both in the user's runtime
// folder (XDG_RUNTIME_DIR, which only the user can reach); a later launch finds the lock taken,
// asks the running one over the socket to bring its window forward, and ends. A lock left by a
// program that crashed is stale (its process is gone) and taken over.
#include <QObject>
#include <QPointer>

#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

namespace quorvel {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `folder` holds the lock and the socket; the user's runtime folder when empty.
    explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another Quorvel runs and answered: its window comes forward and this one ends.
    // Otherwise this one takes the lock and answers later launches from now on.
    bool bringRunningForward();
    // The window later launches bring forward; a request that came before it is kept for it.
    void listen(QWidget& window);

    // The number of later launches answered (for tests and the log).
    int broughtForward() const { return _broughtForward; }

signals:
    void activationRequested();

private:
    void _answer();
    void _raise();

    QString _folder;
    std::unique_ptr<QLockFile> _lock;
    QLocalServer* _server = nullptr;
    QPointer<QWidget> _window;
    bool _pending = false;
    int _broughtForward = 0;
};

} // namespace quorvel

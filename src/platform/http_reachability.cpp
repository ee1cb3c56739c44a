/*
 * Keeps a running verdict on whether the content service answers, by sending it small GET requests
 * and passing each current result to _report. While monitoring, a probe that ends arms the timer
 * for the next one, so the cycle runs through _probeAndReschedule, _probe and _scheduleNext. Ended
 * requests reported from outside can settle the verdict or bring a probe forward. Coroutines may
 * outlive the object or the address they asked, so they check _alive and _addressGeneration after
 * resuming.
 */
#include "platform/http_reachability.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoroNetworkReply>

#include <memory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcReachability, "quorvel.reachability")

HttpReachability::HttpReachability(QString cmsApiBase, Scheduler& scheduler, QObject* parent)
    : HttpReachability(std::move(cmsApiBase), scheduler, Options {}, parent)
{
}

HttpReachability::HttpReachability(QString cmsApiBase, Scheduler& scheduler, Options options, QObject* parent)
    : Reachability(parent)
    , _cmsApiBase(std::move(cmsApiBase))
    , _scheduler(scheduler)
    , _options(options)
    , _network(new QNetworkAccessManager(this))
    , _alive(std::make_shared<bool>(true))
{
}

HttpReachability::~HttpReachability()
{
    _scheduler.cancelTimer(_timer);
    // Probes still waiting for an answer resume when their reply is aborted; the flag tells
    // them that this object is gone.
    *_alive = false;
    // The replies are children of the manager, which still exists here; a probe that finds the
    // flag false leaves its reply to be deleted with the manager.
    for (QNetworkReply* reply : _network->findChildren<QNetworkReply*>())
        reply->abort();
}

QUrl HttpReachability::probeUrl() const
{
    if (_cmsApiBase.isEmpty())
        return {};
    QString base = _cmsApiBase;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/v2024-12-20/data/query/production?query=1"));
}

void HttpReachability::start()
{
    if (_running)
        return;
    // Set before probing: with no usable address the probe ends without suspending, and
    // _scheduleNext then already runs inside this call.
    _running = true;
    _probeAndReschedule(_options.timeout);
}

void HttpReachability::setCmsApiBase(QString cmsApiBase)
{
    if (cmsApiBase == _cmsApiBase)
        return;
    _cmsApiBase = std::move(cmsApiBase);
    // A probe sent under generation 0 finds 1 when it resumes and drops its answer, which speaks
    // for the old address.
    ++_addressGeneration;
    if (!_running)
        return;
    _scheduler.cancelTimer(_timer);
    _timer = Scheduler::NoId;
    _probeAndReschedule(_options.timeout);
}

void HttpReachability::stop()
{
    // A probe in flight is not aborted: it still reports its result, but _scheduleNext then sees
    // the flag and arms nothing.
    _running = false;
    _scheduler.cancelTimer(_timer);
    _timer = Scheduler::NoId;
}

void HttpReachability::_scheduleNext()
{
    if (!_running)
        return;
    // The interval counts from the end of a probe, not its start: with the default options, a
    // probe that takes 5 s puts 20 s between two starts.
    _timer = _scheduler.startTimer(_options.interval, [this] {
        _timer = Scheduler::NoId;
        _probeAndReschedule(_options.timeout);
    });
}

QCoro::Task<void> HttpReachability::_probeAndReschedule(std::chrono::milliseconds timeout)
{
    // The copy lives in the coroutine, so it can be read after the wait even when this object is
    // gone.
    auto alive = _alive;
    co_await _probe(timeout);
    if (*alive)
        _scheduleNext();
}

void HttpReachability::noteRequestEnded(const QUrl& url, HttpFailure failure, int)
{
    const QUrl probe = probeUrl();
    const bool sameService = probe.isValid() && url.scheme() == probe.scheme() && url.host() == probe.host()
        && url.port(-1) == probe.port(-1);
    if (failure == HttpFailure::none && sameService) {
        _report(true);
        return;
    }
    // A success from another host while the service counts as unreachable hints that the network
    // is back, but proves nothing about the service, so it is probed. A failure such as an error
    // status asks for no probe.
    const bool worthAProbe = isConnectionFailure(failure) || (failure == HttpFailure::none && status() == false);
    if (!worthAProbe || _probesInFlight > 0)
        return;
    if (_running) {
        // The probe made now takes the place of the next planned one.
        _scheduler.cancelTimer(_timer);
        _timer = Scheduler::NoId;
        _probeAndReschedule(_options.urgentTimeout);
    } else {
        // Without monitoring this is a single probe, with no timer armed after it.
        _probe(_options.urgentTimeout);
    }
}

QCoro::Task<bool> HttpReachability::isReachable()
{
    co_return co_await _probe(_options.timeout);
}

QCoro::Task<bool> HttpReachability::_probe(std::chrono::milliseconds timeout)
{
    const QUrl url = probeUrl();
    if (!url.isValid() || url.scheme().isEmpty()) {
        _report(false);
        co_return false;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout.count()));
    // A cached answer would say nothing about whether the service can be reached now.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    auto alive = _alive;
    const quint64 generation = _addressGeneration;
    QNetworkReply* reply = _network->get(request);
    ++_probesInFlight;
    co_await reply;
    // Must come before any member is touched, the counter included.
    if (!*alive)
        co_return false;
    --_probesInFlight;
    if (generation != _addressGeneration) {
        reply->deleteLater();
        co_return false;
    }
    // Without an HTTP answer the attribute is empty and converts to 0, which fails the 2xx test
    // below.
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool reachable = reply->error() == QNetworkReply::NoError && httpStatus >= 200 && httpStatus < 300;
    // Stays quiet while the service already counts as unreachable, so an outage does not add a
    // line with every probe.
    if (!reachable && status() != false)
        qCInfo(lcReachability).noquote() << "content service not reachable:" << reply->errorString();
    reply->deleteLater();
    _report(reachable);
    co_return reachable;
}

} // namespace quorvel

#include "platform/keychain.h"

#include <QLoggingCategory>

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

namespace quorvel {

Q_LOGGING_CATEGORY(lcKeychain, "quorvel.keychain")

QCoro::Task<std::optional<QString>> readKeychainToken()
{
    auto* job = new QKeychain::ReadPasswordJob(QStringLiteral("Quorvel"));
    job->setAutoDelete(false);
    job->setKey(QStringLiteral("cms-token"));
    // Never fall back to a plain-text store: the token must not end up in a file.
    job->setInsecureFallback(false);
    // The wait is set up before the job starts so that an immediate failure is not missed; the
    // time limit keeps start-up going where a keychain service exists but never answers.
    auto finished = qCoro(job, &QKeychain::Job::finished, std::chrono::seconds(5));
    job->start();
    const bool answered = (co_await std::move(finished)).has_value();
    std::optional<QString> token;
    if (!answered)
        qCInfo(lcKeychain) << "no token from the keychain: no answer within 5 s";
    else if (job->error() == QKeychain::NoError && !job->textData().isEmpty())
        token = job->textData();
    else
        qCInfo(lcKeychain).noquote() << "no token from the keychain:" << job->errorString();
    job->deleteLater();
    co_return token;
}

} // namespace quorvel

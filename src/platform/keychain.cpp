#include "platform/keychain.h"

#include <QLoggingCategory>

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

namespace quorvel {

Q_LOGGING_CATEGORY(lcKeychain, "quorvel.keychain")

namespace {

const QString keychainService = QStringLiteral("Quorvel");
const QString keychainKey = QStringLiteral("cms-token");
constexpr std::chrono::seconds keychainPatience { 5 };

// Runs a keychain job to its end; false when the keychain did not answer in time. The wait is
// set up before the job starts so that an immediate failure is not missed; the time limit keeps
// the program going where a keychain service exists but never answers.
QCoro::Task<bool> finishKeychainJob(QKeychain::Job* job)
{
    job->setAutoDelete(false);
    job->setKey(keychainKey);
    // Never fall back to a plain-text store: the token must not end up in a file.
    job->setInsecureFallback(false);
    auto finished = qCoro(job, &QKeychain::Job::finished, keychainPatience);
    job->start();
    co_return (co_await std::move(finished)).has_value();
}

QCoro::Task<std::optional<QString>> changeKeychain(QKeychain::Job* job, const char* what)
{
    const bool answered = co_await finishKeychainJob(job);
    std::optional<QString> failure;
    if (!answered)
        failure = QStringLiteral("the keychain did not answer");
    else if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        failure = job->errorString();
    if (failure)
        qCInfo(lcKeychain).noquote() << "the token could not be" << what << "in the keychain:" << *failure;
    job->deleteLater();
    co_return failure;
}

} // namespace

QCoro::Task<std::optional<QString>> readKeychainToken()
{
    auto* job = new QKeychain::ReadPasswordJob(keychainService);
    const bool answered = co_await finishKeychainJob(job);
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

QCoro::Task<std::optional<QString>> SystemKeychain::readToken()
{
    co_return co_await readKeychainToken();
}

QCoro::Task<std::optional<QString>> SystemKeychain::writeToken(QString token)
{
    auto* job = new QKeychain::WritePasswordJob(keychainService);
    job->setTextData(token);
    co_return co_await changeKeychain(job, "stored");
}

QCoro::Task<std::optional<QString>> SystemKeychain::removeToken()
{
    co_return co_await changeKeychain(new QKeychain::DeletePasswordJob(keychainService), "removed");
}

} // namespace quorvel

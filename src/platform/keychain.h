#pragma once
// The CMS token in the platform keychain (service "Quorvel", key "cms-token"). Where no secret
// service runs every call fails at once: a read then gives nothing and the caller relies on the
// environment; a write or removal gives the keychain's reason. The token is never written
// anywhere else.
#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

QCoro::Task<std::optional<QString>> readKeychainToken();

// The keychain as the preferences see it, so that tests can keep the token in memory.
class Keychain {
public:
    virtual ~Keychain() = default;
    virtual QCoro::Task<std::optional<QString>> readToken() = 0;
    // Each gives nothing when done, else why it failed, in words for the person using it.
    virtual QCoro::Task<std::optional<QString>> writeToken(QString token) = 0;
    virtual QCoro::Task<std::optional<QString>> removeToken() = 0;
};

class SystemKeychain final : public Keychain {
public:
    QCoro::Task<std::optional<QString>> readToken() override;
    QCoro::Task<std::optional<QString>> writeToken(QString token) override;
    QCoro::Task<std::optional<QString>> removeToken() override;
};

} // namespace quorvel

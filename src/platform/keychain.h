#pragma once
// Reads the CMS token from the platform keychain (service "Quorvel", key "cms-token").
// Where no secret service runs the read fails at once and the result is empty; the caller
// then relies on the environment.
#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvel {

QCoro::Task<std::optional<QString>> readKeychainToken();

} // namespace quorvel

#pragma once
// The check every name taken from remote data (score identifiers, section keys, file names cut
// from addresses) passes before it becomes part of a local path: a name that could leave its
// directory is refused, so nothing outside the data root is ever written or deleted.
#include <QString>

namespace quorvel {

// True when `name` can stand as one path component inside its directory: not empty, not "." or
// "..", and without a path separator or control characters.
bool isSafePathComponent(const QString& name);

} // namespace quorvel

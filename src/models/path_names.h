#pragma once
// The check every name taken from remote data (score identifiers, section keys and names, path
// names, layer codes, image references, file names cut from addresses) passes before it becomes
// part of a local path or one segment of a remote address: a name that could leave its
// directory, on disk or on the storage, is refused.
#include <QString>

namespace quorvel {

// True when `name` can stand as one path component inside its directory: not empty, not "." or
// "..", and without a path separator or control characters (NUL and line breaks included).
bool isSafePathComponent(const QString& name);

} // namespace quorvel

// Turns the tail of a request path into a file inside one folder, or nothing. The path is
// decoded once, then refused when it holds a NUL or a backslash, and finally resolved and
// checked to stay inside the folder (after following links), so that no spelling of ".."
// or of an absolute path can reach a file elsewhere.
import fs from 'node:fs';
import path from 'node:path';

export function resolveInside(root, encodedTail) {
  let tail;
  try {
    tail = decodeURIComponent(encodedTail);
  } catch {
    return null;
  }
  if (tail.length === 0 || tail.includes('\0') || tail.includes('\\')) return null;
  const rootReal = realOrNull(root);
  if (!rootReal) return null;
  const candidate = path.resolve(rootReal, '.' + path.posix.sep + tail);
  if (!isInside(rootReal, candidate)) return null;
  const real = realOrNull(candidate);
  if (!real || !isInside(rootReal, real)) return null;
  let stat;
  try {
    stat = fs.statSync(real);
  } catch {
    return null;
  }
  return stat.isFile() ? { file: real, size: stat.size } : null;
}

function isInside(root, candidate) {
  const relative = path.relative(root, candidate);
  return relative !== '' && relative !== '..' && !relative.startsWith('..' + path.sep) && !path.isAbsolute(relative);
}

function realOrNull(p) {
  try {
    return fs.realpathSync(p);
  } catch {
    return null;
  }
}

// The start of an answer written straight to the socket, for the test controls that shape the
// body themselves (chunked, cut, trickled): the status line and the reply's headers but its
// length, which the caller announces its own way, with the socket taken from the HTTP server.
import http from 'node:http';

export function headLinesWithoutLength(reply) {
  const lines = [`HTTP/1.1 ${reply.status} ${http.STATUS_CODES[reply.status] ?? ''}`];
  for (const [name, value] of Object.entries(reply.headers)) {
    if (name.toLowerCase() !== 'content-length') lines.push(`${name}: ${value}`);
  }
  return lines;
}

export function takeSocket(req, res) {
  const socket = req.socket;
  res.detachSocket?.(socket);
  return socket;
}

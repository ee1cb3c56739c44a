// Answers with the body in chunks and no Content-Length, as a server does that streams a body
// whose size it does not know. The test controls use it to make the size unknown to a client;
// with "cutAfter" the connection ends after that many body bytes without the closing chunk (or,
// with "stall", stays open without sending more), which a client must take as a broken body.
import fs from 'node:fs';
import { headLinesWithoutLength, takeSocket } from './raw_reply.mjs';

const CHUNK_BYTES = 16 * 1024;

export function writeChunkedReply(req, res, reply, fault, controls) {
  const body = reply.file ? fs.readFileSync(reply.file) : reply.body;
  const cut = Number.isInteger(fault.cutAfter) ? Math.min(fault.cutAfter, body.length) : null;
  const lines = headLinesWithoutLength(reply);
  // A cut answer does not announce the end of the connection: it breaks, as a connection does.
  lines.push('Transfer-Encoding: chunked');
  if (cut === null) lines.push('Connection: close');
  lines.push('', '');
  const socket = takeSocket(req, res);
  socket.write(lines.join('\r\n'));
  if (req.method === 'HEAD') {
    socket.end();
    return;
  }
  const sent = cut ?? body.length;
  for (let offset = 0; offset < sent; offset += CHUNK_BYTES) {
    const part = body.subarray(offset, Math.min(offset + CHUNK_BYTES, sent));
    socket.write(`${part.length.toString(16)}\r\n`);
    socket.write(part);
    socket.write('\r\n');
  }
  if (cut === null) {
    socket.end('0\r\n\r\n');
    return;
  }
  // The size line of the chunk that never comes: without it a cut before the first chunk would
  // look to a client like a body that simply ended with the connection.
  const rest = Math.min(CHUNK_BYTES, body.length - sent);
  if (rest > 0) socket.write(`${rest.toString(16)}\r\n`);
  if (fault.stall) {
    controls.hold(socket, fault.key);
  } else {
    // The connection ends a moment after the last bytes, as a connection that breaks does. A
    // client that reads the bytes and the end in one go may take the body for a whole one (Qt
    // 6.4 does); the delay lets every client see the body break, as it would on a real network.
    setTimeout(() => socket.end(), 500);
  }
}

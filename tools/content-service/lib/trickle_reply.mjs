// Answers with the headers at once and the body a few bytes at a time, as a server or a
// network does that still sends but far too slowly: a client must give up on it by its rate,
// not wait for it. With "everyMs" the bytes follow on the service's own clock; without, they
// go only when a test releases them (POST /__test/release), so that a test in virtual time can
// say exactly which bytes have arrived when its clock moves.
import fs from 'node:fs';
import { headLinesWithoutLength, takeSocket } from './raw_reply.mjs';

export function writeTrickleReply(req, res, reply, fault, controls) {
  const body = reply.file ? fs.readFileSync(reply.file) : reply.body;
  const lines = headLinesWithoutLength(reply);
  lines.push(`Content-Length: ${body.length}`, 'Connection: close', '', '');
  const socket = takeSocket(req, res);
  socket.write(lines.join('\r\n'));
  if (req.method === 'HEAD') {
    socket.end();
    return;
  }
  const trickle = { socket, body, offset: 0, timer: null };
  trickle.send = (count, done) => {
    const part = body.subarray(trickle.offset, Math.min(trickle.offset + count, body.length));
    trickle.offset += part.length;
    const finished = trickle.offset >= body.length;
    if (finished && trickle.timer) clearInterval(trickle.timer);
    if (part.length === 0) {
      if (finished) socket.end();
      done?.();
      return;
    }
    socket.write(part, () => {
      if (finished) socket.end();
      done?.();
    });
  };
  controls.holdTrickle(trickle, fault.key);
  if (fault.trickle.everyMs > 0) {
    trickle.timer = setInterval(() => trickle.send(fault.trickle.bytes), fault.trickle.everyMs);
  }
}

// Faults that a test can put on one request path while the service runs with --test-controls:
// answer a fixed status, cut the body after some bytes (with the full Content-Length announced,
// with no length at all, or with a length of the test's choosing, which may also be smaller
// than the whole body that is then sent), send it in chunks without a length (whole or cut),
// answer 200 with a body and content type of the test's choosing (a page of HTML where a file
// was asked for), stall without answering, or trickle the body a few bytes at a time (on the
// service's clock, or as a test releases them). Reset lifts every fault and lets go of every
// stalled connection, or only those of one path, so that tests running side by side on their
// own paths do not undo each other. The service also remembers the requests it saw so that a
// test can check what a client asked for (without any header values).

export class TestControls {
  constructor() {
    this.faults = new Map();
    this.stalled = new Map();
    this.trickles = new Map();
    this.requests = [];
  }

  /** Validates and installs a fault; gives an error text for a malformed one. */
  set(spec) {
    if (!spec || typeof spec !== 'object' || typeof spec.path !== 'string' || !spec.path.startsWith('/')) {
      return 'a control needs a "path" that starts with "/"';
    }
    const fault = { times: null };
    if (spec.times !== undefined) {
      if (!Number.isInteger(spec.times) || spec.times < 1) return '"times" must be a positive integer';
      fault.times = spec.times;
    }
    if (spec.status !== undefined) {
      if (!Number.isInteger(spec.status) || spec.status < 100 || spec.status > 599) return '"status" must be an HTTP status';
      fault.status = spec.status;
    } else if (spec.cutAfter !== undefined || spec.length !== undefined) {
      if (spec.cutAfter !== undefined && (!Number.isInteger(spec.cutAfter) || spec.cutAfter < 0)) {
        return '"cutAfter" must be a byte count';
      }
      if (spec.length !== undefined && (!Number.isInteger(spec.length) || spec.length < 0)) {
        return '"length" must be a byte count';
      }
      // Without "cutAfter" the whole body is sent, under the announced "length".
      fault.cutAfter = spec.cutAfter ?? null;
      fault.withLength = spec.withLength !== false;
      if (spec.length !== undefined) fault.length = spec.length;
      fault.stall = spec.stall === true;
    } else if (spec.body !== undefined) {
      if (typeof spec.body !== 'string') return '"body" must be a text';
      if (spec.contentType !== undefined && typeof spec.contentType !== 'string') return '"contentType" must be a text';
      fault.body = spec.body;
      fault.contentType = spec.contentType ?? 'text/html; charset=utf-8';
    } else if (spec.stall === true) {
      fault.stall = true;
    } else if (spec.trickle !== undefined) {
      const trickle = spec.trickle;
      if (!trickle || typeof trickle !== 'object') return '"trickle" must be an object';
      const bytes = trickle.bytes ?? 1;
      const everyMs = trickle.everyMs ?? 0;
      if (!Number.isInteger(bytes) || bytes < 1) return '"trickle.bytes" must be a positive byte count';
      if (!Number.isInteger(everyMs) || everyMs < 0) return '"trickle.everyMs" must be a whole number of milliseconds';
      fault.trickle = { bytes, everyMs };
    } else if (spec.chunked !== true) {
      return 'a control needs "status", "cutAfter" (with "withLength" or "length"), "length", "body", "stall": true, "trickle" or "chunked": true';
    }
    if (spec.chunked !== undefined) {
      if (typeof spec.chunked !== 'boolean') return '"chunked" must be true or false';
      if (spec.chunked && (fault.status !== undefined || fault.body !== undefined || fault.trickle !== undefined)) {
        return '"chunked" does not go with "status", "body" or "trickle"';
      }
      fault.chunked = spec.chunked;
    }
    this.faults.set(spec.path, fault);
    return null;
  }

  /** The control key matching a request path (raw or decoded), or null. */
  keyFor(rawPath) {
    let key = this.faults.has(rawPath) ? rawPath : null;
    if (!key) {
      try {
        const decoded = decodeURIComponent(rawPath);
        if (this.faults.has(decoded)) key = decoded;
      } catch {
        // A path that does not decode can only match in its raw form.
      }
    }
    return key;
  }

  /** The fault for a request path, used up when it had a count. */
  take(rawPath) {
    const key = this.keyFor(rawPath);
    if (!key) return null;
    const fault = this.faults.get(key);
    if (fault.times !== null && --fault.times === 0) this.faults.delete(key);
    return { ...fault, key };
  }

  hold(socket, key) {
    this.stalled.set(socket, key);
    socket.on('close', () => this.stalled.delete(socket));
  }

  holdTrickle(trickle, key) {
    this.trickles.set(trickle, key);
    trickle.socket.on('close', () => {
      if (trickle.timer) clearInterval(trickle.timer);
      this.trickles.delete(trickle);
    });
  }

  /**
   * Sends the next `bytes` of every trickled answer of `path` that is still open; resolves with
   * how many got bytes once the bytes are handed to the system.
   */
  release(path, bytes) {
    const pending = [];
    for (const [trickle, key] of this.trickles) {
      if (key !== path || trickle.socket.destroyed) continue;
      pending.push(new Promise((resolve) => trickle.send(bytes, resolve)));
    }
    return Promise.all(pending).then(() => pending.length);
  }

  /** The stalled and trickled connections the client has not closed, of every path or of one. */
  stalledCount(path = null) {
    let count = 0;
    for (const key of this.stalled.values()) if (path === null || key === path) ++count;
    for (const key of this.trickles.values()) if (path === null || key === path) ++count;
    return count;
  }

  record(entry) {
    this.requests.push(entry);
    if (this.requests.length > 10000) this.requests.shift();
  }

  /** Lifts everything, or with a path only that path's fault, stalled connections and records. */
  reset(path = null) {
    if (path === null) this.faults.clear();
    else this.faults.delete(path);
    this.requests = path === null ? [] : this.requests.filter((r) => r.path !== path);
    for (const [socket, key] of this.stalled) {
      if (path === null || key === path) socket.destroy();
    }
    for (const [trickle, key] of this.trickles) {
      if (path !== null && key !== path) continue;
      if (trickle.timer) clearInterval(trickle.timer);
      trickle.socket.destroy();
    }
  }

  recorded(prefix) {
    return prefix ? this.requests.filter((r) => r.path.startsWith(prefix)) : this.requests;
  }
}

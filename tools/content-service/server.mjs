#!/usr/bin/env node
// Local stand-in of the hosted content service, its image CDN and the public object storage.
// It answers the requests the program makes (queries, the authoring writes, image uploads and
// file downloads) from a data folder, on 127.0.0.1 only:
//
//   node server.mjs --data DIR --port N --token T [--project ID] [--test-controls]
//
// The token may instead come from the environment variable CONTENT_SERVICE_TOKEN, which keeps
// it out of the process list.
// Its first line on standard output is "listening http://127.0.0.1:PORT" (N 0 picks a free
// port). Diagnostics go to standard error; the token never appears in either.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { parse, evaluate } from 'groq-js';
import { DocumentStore } from './lib/documents.mjs';
import { imageInfo } from './lib/image_info.mjs';
import { applyActions } from './lib/actions.mjs';
import { applyTransaction, MutationError } from './lib/mutations.mjs';
import { resolveInside } from './lib/safe_path.mjs';
import { TestControls } from './lib/test_controls.mjs';
import { writeChunkedReply } from './lib/chunked_reply.mjs';
import { writeTrickleReply } from './lib/trickle_reply.mjs';

const HOST = '127.0.0.1';
const DATASET = 'production';
const MAX_UPLOAD_BYTES = 25 * 1024 * 1024;
const MAX_MUTATION_BYTES = 25 * 1024 * 1024;
const STORAGE_PREFIX = '/storage/v1/object/public/';

const CONTENT_TYPES = {
  '.mp3': 'audio/mpeg',
  '.json': 'application/json; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.pdf': 'application/pdf',
  '.dmg': 'application/x-apple-diskimage',
  '.deb': 'application/vnd.debian.binary-package',
  '.txt': 'text/plain; charset=utf-8',
};

function usage(message) {
  process.stderr.write(`content-service: ${message}\n` +
    'usage: node server.mjs --data DIR --port N --token T [--project ID] [--test-controls]\n' +
    '       (the token may come from CONTENT_SERVICE_TOKEN instead of --token)\n');
  process.exit(2);
}

function readOptions() {
  let values;
  try {
    ({ values } = parseArgs({
      options: {
        data: { type: 'string' },
        port: { type: 'string', default: '0' },
        token: { type: 'string' },
        project: { type: 'string', default: 'demo' },
        'test-controls': { type: 'boolean', default: false },
      },
    }));
  } catch (error) {
    usage(error.message);
  }
  if (!values.data) usage('--data DIR is required');
  const token = values.token ?? process.env.CONTENT_SERVICE_TOKEN;
  if (!token) usage('--token T (or CONTENT_SERVICE_TOKEN) is required');
  const port = Number(values.port);
  if (!Number.isInteger(port) || port < 0 || port > 65535) usage('--port must be a port number (0 picks a free one)');
  const data = path.resolve(values.data);
  if (!fs.existsSync(data) || !fs.statSync(data).isDirectory()) usage(`no data folder at ${data}`);
  return { data, port, token, project: values.project, testControls: values['test-controls'] };
}

const options = readOptions();
const store = new DocumentStore(path.join(options.data, 'documents'));
const storageRoot = path.join(options.data, 'storage');
const imagesRoot = path.join(options.data, 'images');
const filesRoot = path.join(options.data, 'files');
for (const folder of [storageRoot, imagesRoot, filesRoot]) fs.mkdirSync(folder, { recursive: true });
const controls = options.testControls ? new TestControls() : null;
const tokenDigest = crypto.createHash('sha256').update(options.token).digest();
let baseUrl = '';

// ---- replies ---------------------------------------------------------------------------------

function json(status, value) {
  return { status, headers: { 'Content-Type': 'application/json; charset=utf-8' }, body: Buffer.from(JSON.stringify(value)) };
}

function apiError(status, type, description, extra = {}) {
  return json(status, { error: { type, description, ...extra } });
}

const notFound = () => json(404, { statusCode: '404', error: 'not_found', message: 'Object not found' });

function fileReply(found) {
  const type = CONTENT_TYPES[path.extname(found.file).toLowerCase()] ?? 'application/octet-stream';
  return { status: 200, headers: { 'Content-Type': type }, file: found.file, size: found.size };
}

function writeReply(req, res, reply) {
  const headers = { ...reply.headers };
  const size = reply.file ? reply.size : reply.body.length;
  headers['Content-Length'] = String(size);
  res.writeHead(reply.status, headers);
  if (req.method === 'HEAD') return res.end();
  if (reply.file) {
    const stream = fs.createReadStream(reply.file);
    stream.on('error', () => res.destroy());
    stream.pipe(res);
  } else {
    res.end(reply.body);
  }
}

// A cut body is written straight to the socket, so that the answer can announce a length it
// never delivers, a length of the test's choosing, or none at all and simply end with the
// connection.
function writeCutReply(req, res, reply, fault) {
  const body = reply.file ? fs.readFileSync(reply.file) : reply.body;
  const part = body.subarray(0, Math.min(fault.cutAfter ?? body.length, body.length));
  const lines = [`HTTP/1.1 ${reply.status} ${http.STATUS_CODES[reply.status] ?? ''}`];
  for (const [name, value] of Object.entries(reply.headers)) lines.push(`${name}: ${value}`);
  if (fault.length !== undefined) lines.push(`Content-Length: ${fault.length}`);
  else if (fault.withLength) lines.push(`Content-Length: ${body.length}`);
  lines.push('Connection: close', '', '');
  const socket = req.socket;
  res.detachSocket?.(socket);
  socket.write(lines.join('\r\n'));
  if (req.method !== 'HEAD') socket.write(part);
  if (fault.stall) controls.hold(socket, fault.key);
  else socket.end();
}

// ---- requests --------------------------------------------------------------------------------

function authorised(req) {
  const header = req.headers.authorization;
  if (typeof header !== 'string' || !header.startsWith('Bearer ')) return false;
  const given = crypto.createHash('sha256').update(header.slice('Bearer '.length)).digest();
  return crypto.timingSafeEqual(given, tokenDigest);
}

const unauthorised = () => json(401, { error: 'Unauthorized', message: 'Session does not match project host', statusCode: 401 });

class BodyTooLarge extends Error {}

function readBody(req, limit) {
  // With the test controls on, the body was read before routing (see handle()).
  if (req.bufferedBody) {
    return req.bufferedBody.length > limit ? Promise.reject(new BodyTooLarge()) : Promise.resolve(req.bufferedBody);
  }
  return new Promise((resolve, reject) => {
    const declared = Number(req.headers['content-length']);
    if (Number.isFinite(declared) && declared > limit) {
      req.resume();
      reject(new BodyTooLarge());
      return;
    }
    const chunks = [];
    let total = 0;
    req.on('data', (chunk) => {
      total += chunk.length;
      if (total > limit) {
        req.removeAllListeners('data');
        req.resume();
        reject(new BodyTooLarge());
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

const tooLarge = () => apiError(413, 'payloadTooLarge', 'Request body is larger than the limit');

// ---- routes ----------------------------------------------------------------------------------

// Asset documents keep the CDN path of their file; their address is formed from the address
// the service listens on now, so a data folder stays valid whatever port it is served on.
function withCurrentUrl(doc) {
  const isAsset = doc._type === 'sanity.imageAsset' || doc._type === 'sanity.fileAsset';
  return isAsset && typeof doc.path === 'string' ? { ...doc, url: `${baseUrl}/${doc.path}` } : doc;
}

function visibleDocuments(withToken) {
  const docs = [...store.load().values()].map((entry) => withCurrentUrl(entry.doc));
  // Drafts and other documents in a path ("drafts.x") are private: only an authorised request sees them.
  return withToken ? docs : docs.filter((doc) => !doc._id.includes('.'));
}

async function query(req, url) {
  const hasAuthorization = req.headers.authorization !== undefined;
  if (hasAuthorization && !authorised(req)) return unauthorised();
  const text = url.searchParams.get('query');
  if (text === null) return apiError(400, 'httpBadRequest', 'The "query" parameter is missing');
  const params = {};
  for (const [name, value] of url.searchParams) {
    if (!name.startsWith('$')) continue;
    try {
      params[name.slice(1)] = JSON.parse(value);
    } catch {
      return apiError(400, 'httpBadRequest', `Parameter "${name}" is not valid JSON`);
    }
  }
  const started = process.hrtime.bigint();
  let tree;
  try {
    tree = parse(text, { params });
  } catch (error) {
    const start = Number.isInteger(error.position) ? error.position : 0;
    return apiError(400, 'queryParseError', error.message, { query: text, start, end: start + 1 });
  }
  let result;
  try {
    const value = await evaluate(tree, {
      dataset: visibleDocuments(hasAuthorization),
      params,
      timestamp: new Date(),
      sanity: { projectId: options.project, dataset: DATASET },
    });
    result = await value.get();
  } catch (error) {
    return apiError(400, 'queryExecutionError', error.message, { query: text });
  }
  const ms = Number((process.hrtime.bigint() - started) / 1000000n);
  return json(200, { ms, query: text, result: result ?? null });
}

async function mutate(req, url) {
  if (!authorised(req)) return unauthorised();
  let body;
  try {
    body = JSON.parse((await readBody(req, MAX_MUTATION_BYTES)).toString('utf8'));
  } catch (error) {
    if (error instanceof BodyTooLarge) return tooLarge();
    return apiError(400, 'httpBadRequest', 'The body is not valid JSON');
  }
  const loaded = store.load();
  let outcome;
  try {
    outcome = applyTransaction(loaded, body?.mutations);
  } catch (error) {
    if (error instanceof MutationError) return json(error.status, error.toBody());
    throw error;
  }
  if (url.searchParams.get('dryRun') !== 'true') store.commit(outcome.working, loaded);
  const returnDocuments = url.searchParams.get('returnDocuments') === 'true';
  const results = outcome.results.map(({ id, operation }) =>
    returnDocuments ? { id, operation, document: outcome.working.get(id) } : { id, operation });
  return json(200, { transactionId: outcome.transactionId, results });
}

// POST /vX/data/actions/<dataset> {"actions": [{"actionType": "sanity.action.document.publish",
// "draftId", "publishedId", "ifDraftRevisionId"?, "ifPublishedRevisionId"?}]}: all or nothing.
async function documentActions(req, url) {
  if (!authorised(req)) return unauthorised();
  let body;
  try {
    body = JSON.parse((await readBody(req, MAX_MUTATION_BYTES)).toString('utf8'));
  } catch (error) {
    if (error instanceof BodyTooLarge) return tooLarge();
    return apiError(400, 'httpBadRequest', 'The body is not valid JSON');
  }
  const loaded = store.load();
  let outcome;
  try {
    outcome = applyActions(loaded, body?.actions);
  } catch (error) {
    if (error instanceof MutationError) return json(error.status, error.toBody());
    throw error;
  }
  if (url.searchParams.get('dryRun') !== 'true') store.commit(outcome.working, loaded);
  return json(200, { transactionId: outcome.transactionId });
}

async function uploadImage(req, url) {
  if (!authorised(req)) {
    req.resume();
    return unauthorised();
  }
  let bytes;
  try {
    bytes = await readBody(req, MAX_UPLOAD_BYTES);
  } catch (error) {
    if (error instanceof BodyTooLarge) return tooLarge();
    throw error;
  }
  const info = imageInfo(bytes);
  if (!info) return apiError(400, 'httpBadRequest', 'Invalid image, could not read metadata');
  const sha1 = crypto.createHash('sha1').update(bytes).digest('hex');
  const id = `image-${sha1}-${info.width}x${info.height}-${info.extension}`;
  const existing = store.load().get(id);
  if (existing) return json(200, { document: withCurrentUrl(existing.doc) });

  const name = `${sha1}-${info.width}x${info.height}.${info.extension}`;
  const temp = path.join(imagesRoot, `.${name}.${crypto.randomBytes(6).toString('hex')}.tmp`);
  fs.writeFileSync(temp, bytes);
  fs.renameSync(temp, path.join(imagesRoot, name));

  const now = new Date().toISOString();
  const cdnPath = `images/${options.project}/${DATASET}/${name}`;
  const filename = url.searchParams.get('filename');
  const doc = {
    _id: id,
    _type: 'sanity.imageAsset',
    _rev: crypto.randomBytes(11).toString('hex'),
    _createdAt: now,
    _updatedAt: now,
    assetId: sha1,
    extension: info.extension,
    metadata: {
      _type: 'sanity.imageMetadata',
      dimensions: { _type: 'sanity.imageDimensions', width: info.width, height: info.height, aspectRatio: info.width / info.height },
    },
    mimeType: info.mimeType,
    originalFilename: filename ?? `${sha1}.${info.extension}`,
    path: cdnPath,
    sha1hash: sha1,
    size: bytes.length,
    uploadId: crypto.randomBytes(16).toString('hex'),
    url: `/${cdnPath}`,
  };
  store.write(doc);
  return json(200, { document: withCurrentUrl(doc) });
}

function storageFile(rawPath) {
  const found = resolveInside(storageRoot, rawPath.slice(STORAGE_PREFIX.length));
  return found ? fileReply(found) : notFound();
}

// Image and file assets: /images/<project>/production/<name> and /files/<project>/production/<name>,
// one file name directly inside DIR/images or DIR/files; any query string is ignored.
function assetFile(rawPath) {
  const match = /^\/(images|files)\/[^/]+\/([^/]+)\/([^/]+)$/.exec(rawPath);
  if (!match || match[2] !== DATASET) return notFound();
  let name;
  try {
    name = decodeURIComponent(match[3]);
  } catch {
    return notFound();
  }
  if (name.includes('/')) return notFound();
  const found = resolveInside(match[1] === 'images' ? imagesRoot : filesRoot, match[3]);
  return found ? fileReply(found) : notFound();
}

// What the request records say about a body: its length and SHA-1, and for JSON its text (no
// header is ever recorded, so the token cannot be).
function describeBody(body, contentType) {
  if (!body) return {};
  const described = { bodyLength: body.length, bodySha1: crypto.createHash('sha1').update(body).digest('hex') };
  if (typeof contentType === 'string' && contentType.startsWith('application/json') && body.length <= 1024 * 1024) {
    described.body = body.toString('utf8');
  }
  return described;
}

// POST /__test/control {path, status | cutAfter + withLength | cutAfter? + length | body + contentType? | stall | trickle | chunked, times?}
// POST /__test/release {path, bytes}     the next bytes of the path's trickled answers
// POST /__test/reset [{path}]            everything, or one path only
// GET  /__test/requests[?prefix=/p]      the requests seen since the last reset
// GET  /__test/stalled[?path=/p]          how many stalled connections are still open
async function testControl(req, url, rawPath) {
  if (rawPath === '/__test/requests') {
    if (req.method !== 'GET') return apiError(405, 'methodNotAllowed', 'Use GET');
    return json(200, { requests: controls.recorded(url.searchParams.get('prefix')) });
  }
  if (rawPath === '/__test/stalled') {
    if (req.method !== 'GET') return apiError(405, 'methodNotAllowed', 'Use GET');
    return json(200, { open: controls.stalledCount(url.searchParams.get('path')) });
  }
  if (req.method !== 'POST') return apiError(405, 'methodNotAllowed', 'Use POST');
  let spec = null;
  try {
    const body = (await readBody(req, 64 * 1024)).toString('utf8').trim();
    spec = body ? JSON.parse(body) : null;
  } catch {
    return apiError(400, 'httpBadRequest', 'The body is not valid JSON');
  }
  if (rawPath === '/__test/reset') {
    const path = spec && typeof spec.path === 'string' ? spec.path : null;
    controls.reset(path);
    return json(200, { ok: true });
  }
  if (rawPath === '/__test/release') {
    if (!spec || typeof spec.path !== 'string' || !Number.isInteger(spec.bytes) || spec.bytes < 1) {
      return apiError(400, 'httpBadRequest', 'a release needs a "path" and a positive "bytes"');
    }
    return json(200, { released: await controls.release(spec.path, spec.bytes) });
  }
  if (rawPath === '/__test/control') {
    const problem = controls.set(spec);
    return problem ? apiError(400, 'httpBadRequest', problem) : json(200, { ok: true });
  }
  return notFound();
}

const API_ROUTE = /^\/(v1|v\d{4}-\d{2}-\d{2})\/(data\/query|data\/mutate|data\/actions|assets\/images)\/([^/]+)$/;

async function route(req, url, rawPath) {
  const api = API_ROUTE.exec(rawPath);
  if (api) {
    if (api[3] !== DATASET) return apiError(404, 'notFound', `Dataset "${api[3]}" not found`);
    const wanted = api[2] === 'data/query' ? 'GET' : 'POST';
    if (req.method !== wanted) return apiError(405, 'methodNotAllowed', `Use ${wanted}`);
    if (api[2] === 'data/query') return query(req, url);
    if (api[2] === 'data/mutate') return mutate(req, url);
    if (api[2] === 'data/actions') return documentActions(req, url);
    return uploadImage(req, url);
  }
  const isRead = req.method === 'GET' || req.method === 'HEAD';
  if (rawPath.startsWith(STORAGE_PREFIX)) return isRead ? storageFile(rawPath) : apiError(405, 'methodNotAllowed', 'Use GET');
  if (rawPath.startsWith('/images/') || rawPath.startsWith('/files/')) {
    return isRead ? assetFile(rawPath) : apiError(405, 'methodNotAllowed', 'Use GET');
  }
  return notFound();
}

async function handle(req, res) {
  const rawPath = (req.url ?? '/').split('?')[0];
  const url = new URL(req.url ?? '/', baseUrl);
  if (controls && rawPath.startsWith('/__test/')) {
    return writeReply(req, res, await testControl(req, url, rawPath));
  }
  // With the test controls on, a body is read before anything else, so that a test can see
  // what a client sent.
  if (controls && req.method === 'POST') {
    try {
      req.bufferedBody = await readBody(req, MAX_UPLOAD_BYTES);
    } catch (error) {
      if (error instanceof BodyTooLarge) return writeReply(req, res, tooLarge());
      throw error;
    }
  }
  const fault = controls?.take(rawPath) ?? null;
  if (controls) {
    controls.record({
      method: req.method,
      path: rawPath,
      query: url.search,
      authorization: req.headers.authorization === undefined ? null : authorised(req),
      contentType: req.headers['content-type'] ?? null,
      ...describeBody(req.bufferedBody, req.headers['content-type']),
    });
  }
  if (fault?.stall && fault.cutAfter === undefined) {
    req.resume();
    controls.hold(req.socket, fault.key);
    return;
  }
  if (fault?.status !== undefined) {
    req.resume();
    return writeReply(req, res, apiError(fault.status, 'testControl', `Status ${fault.status} set by a test`));
  }
  if (fault?.body !== undefined) {
    req.resume();
    return writeReply(req, res, { status: 200, headers: { 'Content-Type': fault.contentType }, body: Buffer.from(fault.body) });
  }
  // A scoped path is answered as the path without its scope, while its controls and records
  // keep the scope: a test can fail a path every other test uses (the query path) for itself.
  const scoped = controls ? /^\/__scoped\/[^/]+(\/.*)$/.exec(rawPath) : null;
  const reply = await route(req, url, scoped ? scoped[1] : rawPath);
  if (fault?.chunked) return writeChunkedReply(req, res, reply, fault, controls);
  if (fault?.trickle) return writeTrickleReply(req, res, reply, fault, controls);
  if (fault?.cutAfter !== undefined) return writeCutReply(req, res, reply, fault);
  writeReply(req, res, reply);
}

const server = http.createServer((req, res) => {
  handle(req, res).catch((error) => {
    process.stderr.write(`content-service: ${req.method} ${(req.url ?? '').split('?')[0]} failed: ${error.stack ?? error}\n`);
    if (!res.headersSent) writeReply(req, res, apiError(500, 'internalError', 'The service failed on this request'));
    else res.destroy();
  });
});

server.on('clientError', (_error, socket) => {
  if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
});

server.listen(options.port, HOST, () => {
  const { port } = server.address();
  baseUrl = `http://${HOST}:${port}`;
  process.stdout.write(`listening ${baseUrl}\n`);
});

server.on('error', (error) => {
  process.stderr.write(`content-service: ${error.message}\n`);
  process.exit(1);
});

for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
  process.on(signal, () => {
    server.close();
    server.closeAllConnections?.();
    process.exit(0);
  });
}

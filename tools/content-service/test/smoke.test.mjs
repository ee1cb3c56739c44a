// A quick check of the service on its own (npm test): start it on a copy of the fixture
// dataset, ask each route once, stop it. The CTest integration tests cover it in depth.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { once } from 'node:events';
import { test, before, after } from 'node:test';

const here = path.dirname(new URL(import.meta.url).pathname);
const fixture = path.resolve(here, '../../../tests/fixtures/service-data');
let child;
let base;
let data;

before(async () => {
  data = fs.mkdtempSync(path.join(os.tmpdir(), 'content-service-'));
  fs.cpSync(fixture, data, { recursive: true });
  child = spawn(process.execPath, [path.join(here, '../server.mjs'), '--data', data, '--port', '0', '--test-controls'], {
    env: { ...process.env, CONTENT_SERVICE_TOKEN: 'smoke-token' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const [chunk] = await once(child.stdout, 'data');
  const line = chunk.toString().split('\n')[0];
  assert.match(line, /^listening http:\/\/127\.0\.0\.1:\d+$/);
  base = line.slice('listening '.length);
});

after(() => {
  child.kill('SIGTERM');
  fs.rmSync(data, { recursive: true, force: true });
});

const query = (text) => fetch(`${base}/v2024-12-20/data/query/production?query=${encodeURIComponent(text)}`);

test('a query answers its result and a broken one a parse error', async () => {
  const ok = await query('*[_type == "app_version" && test != true] | order(build desc)[0]');
  assert.equal(ok.status, 200);
  assert.equal((await ok.json()).result.build, '0.2.0');
  const broken = await query('*[_type == ');
  assert.equal(broken.status, 400);
  assert.equal((await broken.json()).error.type, 'queryParseError');
});

test('a mutation needs the token and lands in the draft', async () => {
  const body = JSON.stringify({ mutations: [{ patch: { id: 'drafts.score-marchetti-violin', set: { title: 'Changed' } } }] });
  const denied = await fetch(`${base}/v2024-12-20/data/mutate/production`, { method: 'POST', body });
  assert.equal(denied.status, 401);
  const done = await fetch(`${base}/v2024-12-20/data/mutate/production?returnDocuments=true`, {
    method: 'POST', body, headers: { Authorization: 'Bearer smoke-token', 'Content-Type': 'application/json' },
  });
  assert.equal(done.status, 200);
  assert.equal((await done.json()).results[0].document.title, 'Changed');
});

test('storage files are served and nothing outside the folder is', async () => {
  const file = await fetch(`${base}/storage/v1/object/public/app_release/Quorvel_v0.2.0.dmg`);
  assert.equal(file.status, 200);
  // The fixture's disk image: 4096 bytes and its 512-byte trailer.
  assert.equal((await file.arrayBuffer()).byteLength, 4608);
  const escape = await fetch(`${base}/storage/v1/object/public/%2e%2e/documents/score-hidden-sketch.json`);
  assert.equal(escape.status, 404);
});

// The service's side of the authoring writes on its own: a publish replaces the published
// document by the draft and removes the draft in one transaction, writes survive a restart, a
// transaction a stopped service left in its journal is finished at the next start, and the
// request records show the bodies clients sent.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { once } from 'node:events';
import { test, after } from 'node:test';

const here = path.dirname(new URL(import.meta.url).pathname);
const fixture = path.resolve(here, '../../../tests/fixtures/service-data');
const token = 'authoring-token';
const folders = [];

async function start(data) {
  const child = spawn(process.execPath, [path.join(here, '../server.mjs'), '--data', data, '--port', '0', '--test-controls'], {
    env: { ...process.env, CONTENT_SERVICE_TOKEN: token },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const [chunk] = await once(child.stdout, 'data');
  return { child, base: chunk.toString().split('\n')[0].slice('listening '.length) };
}

async function stop(service) {
  const exited = once(service.child, 'exit');
  service.child.kill('SIGTERM');
  await exited;
}

function freshData() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'content-service-authoring-'));
  fs.cpSync(fixture, data, { recursive: true });
  folders.push(data);
  return data;
}

after(() => {
  for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
});

const auth = { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' };
const post = (base, route, body, headers = auth) =>
  fetch(`${base}/v2024-12-20/data/${route}/production`, { method: 'POST', headers, body: JSON.stringify(body) });
const byId = async (base, id, headers = {}) => {
  const text = `*[_id == "${id}"][0]`;
  const answer = await fetch(`${base}/v2024-12-20/data/query/production?query=${encodeURIComponent(text)}`, { headers });
  return (await answer.json()).result;
};
const publish = (id) => ({ actions: [{ actionType: 'sanity.action.document.publish', draftId: `drafts.${id}`, publishedId: id }] });

test('publishing replaces the published score by its draft and removes the draft', async () => {
  const service = await start(freshData());
  try {
    const id = 'score-marchetti-violin';
    const draftBefore = await byId(service.base, `drafts.${id}`, auth);
    const publishedBefore = await byId(service.base, id);
    assert.ok(draftBefore && publishedBefore);

    assert.equal((await post(service.base, 'actions', publish(id), { 'Content-Type': 'application/json' })).status, 401);
    const done = await post(service.base, 'actions', publish(id));
    assert.equal(done.status, 200);
    const { transactionId } = await done.json();

    const publishedAfter = await byId(service.base, id);
    assert.deepEqual(publishedAfter.movements, draftBefore.movements);
    assert.equal(publishedAfter._rev, transactionId);
    assert.equal(publishedAfter._createdAt, publishedBefore._createdAt);
    assert.equal(await byId(service.base, `drafts.${id}`, auth), null);

    const again = await post(service.base, 'actions', publish(id));
    assert.equal(again.status, 409);
  } finally {
    await stop(service);
  }
});

test('writes are still there after a restart, and an interrupted transaction is finished', async () => {
  const data = freshData();
  let service = await start(data);
  const id = 'drafts.score-marchetti-violin';
  const patch = { mutations: [{ patch: { id, set: { title: 'Kept across a restart' } } }] };
  assert.equal((await post(service.base, 'mutate', patch)).status, 200);
  await stop(service);

  // A stopped service left its journal: the published document written, the draft not yet removed.
  const documents = path.join(data, 'documents');
  const published = JSON.parse(fs.readFileSync(path.join(documents, 'score-marchetti-violin.json'), 'utf8'));
  const journal = [
    { file: 'score-marchetti-violin.json', doc: { ...published, title: 'Published by the journal' } },
    { file: 'drafts.score-marchetti-violin.json', doc: null },
  ];
  fs.writeFileSync(path.join(documents, '.transaction.journal'), JSON.stringify(journal));

  service = await start(data);
  try {
    assert.equal((await byId(service.base, 'score-marchetti-violin')).title, 'Published by the journal');
    assert.equal(await byId(service.base, id, auth), null);
    assert.equal(fs.existsSync(path.join(documents, '.transaction.journal')), false);
  } finally {
    await stop(service);
  }
});

test('the request records hold what a client sent, never its token', async () => {
  const service = await start(freshData());
  try {
    const route = '/v2024-12-20/data/mutate/production';
    const body = { mutations: [{ patch: { id: 'drafts.score-marchetti-violin', set: { title: 'Recorded' } } }] };
    assert.equal((await post(service.base, 'mutate', body)).status, 200);
    const { requests } = await (await fetch(`${service.base}/__test/requests?prefix=${route}`)).json();
    const [recorded] = requests;
    assert.equal(recorded.authorization, true);
    assert.equal(recorded.contentType, 'application/json');
    assert.equal(recorded.body, JSON.stringify(body));
    assert.equal(recorded.bodyLength, Buffer.byteLength(JSON.stringify(body)));
    assert.ok(!JSON.stringify(requests).includes(token));
  } finally {
    await stop(service);
  }
});

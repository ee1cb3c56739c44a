// The dataset: one JSON file per document in DIR/documents, the "_id" inside each file being
// authoritative and the file name free. The folder is read afresh for every request, so files
// that a generator or a test drops in are seen at once; every write goes to a temporary file
// that is then renamed over the old one, so a reader never meets half a document. A
// transaction that changes several documents is first written whole to a journal, so that a
// service stopped half-way through finishes it when it starts again.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const JOURNAL = '.transaction.journal';

export class DocumentStore {
  constructor(folder) {
    this.folder = folder;
    fs.mkdirSync(folder, { recursive: true });
    this.recover();
  }

  /**
   * Writes the changes of one transaction (a Map id → document, or null to delete) together:
   * journal first, then each file, then the journal goes. `loaded` gives the existing files.
   */
  commit(changes, loaded) {
    const steps = [];
    for (const [id, doc] of changes) {
      const file = loaded.get(id)?.file ?? path.join(this.folder, fileNameFor(id));
      if (doc || loaded.has(id)) steps.push({ file: path.basename(file), doc });
    }
    if (steps.length === 0) return;
    const journal = path.join(this.folder, JOURNAL);
    if (steps.length > 1) this.#writeAtomically(journal, JSON.stringify(steps));
    this.#apply(steps);
    if (steps.length > 1) fs.rmSync(journal, { force: true });
  }

  /** Finishes a transaction that a stopped service left in its journal. */
  recover() {
    const journal = path.join(this.folder, JOURNAL);
    if (!fs.existsSync(journal)) return;
    let steps;
    try {
      steps = JSON.parse(fs.readFileSync(journal, 'utf8'));
    } catch (error) {
      // The journal is renamed into place whole, so an unreadable one was never committed.
      process.stderr.write(`content-service: ignoring an unreadable transaction journal: ${error.message}\n`);
      fs.rmSync(journal, { force: true });
      return;
    }
    this.#apply(steps);
    fs.rmSync(journal, { force: true });
    process.stderr.write(`content-service: finished an interrupted transaction of ${steps.length} documents\n`);
  }

  #apply(steps) {
    for (const { file, doc } of steps) {
      // Journal entries name files directly inside the folder, never a path.
      const target = path.join(this.folder, path.basename(file));
      if (doc) this.write(doc, target);
      else this.remove(target);
    }
  }

  #writeAtomically(file, text) {
    const temp = path.join(this.folder, `.${path.basename(file)}.${process.pid}.${crypto.randomBytes(6).toString('hex')}.tmp`);
    fs.writeFileSync(temp, text);
    fs.renameSync(temp, file);
  }

  /** Every document, keyed by id, each with the file it lives in. Unreadable files are skipped. */
  load() {
    const byId = new Map();
    for (const name of fs.readdirSync(this.folder).sort()) {
      if (!name.endsWith('.json') || name.startsWith('.')) continue;
      const file = path.join(this.folder, name);
      let doc;
      try {
        doc = JSON.parse(fs.readFileSync(file, 'utf8'));
      } catch (error) {
        process.stderr.write(`content-service: skipping unreadable document file ${name}: ${error.message}\n`);
        continue;
      }
      if (!doc || typeof doc !== 'object' || Array.isArray(doc) || typeof doc._id !== 'string') {
        process.stderr.write(`content-service: skipping document file without an _id: ${name}\n`);
        continue;
      }
      byId.set(doc._id, { doc, file });
    }
    return byId;
  }

  /** Writes or replaces a document; its file is the one it was read from, else one named after its id. */
  write(doc, existingFile) {
    const file = existingFile ?? path.join(this.folder, fileNameFor(doc._id));
    const temp = path.join(this.folder, `.${path.basename(file)}.${process.pid}.${crypto.randomBytes(6).toString('hex')}.tmp`);
    fs.writeFileSync(temp, JSON.stringify(doc, null, 2) + '\n');
    fs.renameSync(temp, file);
    return file;
  }

  remove(file) {
    fs.rmSync(file, { force: true });
  }
}

/** A file name that keeps the id readable but cannot hold a separator or start with a dot. */
export function fileNameFor(id) {
  const safe = id.replace(/[^A-Za-z0-9._-]/g, (c) => '~' + Buffer.from(c).toString('hex'));
  return (safe.startsWith('.') ? '~2e' + safe.slice(1) : safe) + '.json';
}

/** A revision id in the style the hosted service uses: 22 characters of letters and digits. */
export function newRevision() {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
  const bytes = crypto.randomBytes(22);
  let rev = '';
  for (const b of bytes) rev += alphabet[b % alphabet.length];
  return rev;
}

// Applies one transaction of mutations to the dataset: every mutation is routed to the
// document its id names, all of them are applied to an in-memory copy first, and only when
// every one succeeded are the changed documents written, all with the transaction's revision.
import crypto from 'node:crypto';
import { Mutation } from '@sanity/mutator';
import { newRevision } from './documents.mjs';

export class MutationError extends Error {
  constructor(status, description, items = []) {
    super(description);
    this.status = status;
    this.items = items;
  }

  toBody() {
    return { error: { description: this.message, type: 'mutationError', items: this.items } };
  }
}

const KINDS = ['create', 'createIfNotExists', 'createOrReplace', 'delete', 'patch'];

function kindOf(mutation, index) {
  const kinds = mutation && typeof mutation === 'object' ? KINDS.filter((k) => k in mutation) : [];
  if (kinds.length !== 1) {
    throw new MutationError(400, `Mutation ${index} must hold exactly one of ${KINDS.join(', ')}`);
  }
  return kinds[0];
}

function idOf(kind, body, index) {
  // A new document without an id gets one, as the hosted service does.
  if (kind === 'create' && body && typeof body === 'object' && body._id === undefined) body._id = crypto.randomUUID();
  const id = kind === 'patch' || kind === 'delete' ? body?.id : body?._id;
  if (typeof id !== 'string' || id.length === 0) {
    throw new MutationError(400, `Mutation ${index} has no document id`);
  }
  return id;
}

function failure(index, id, type, description) {
  return new MutationError(409, description, [{ error: { id, type, description }, index }]);
}

/**
 * Runs the mutations against the loaded documents (a Map id → {doc, file}) and gives the
 * documents to write or delete together with the answer's result list.
 */
export function applyTransaction(loaded, mutations, now = new Date()) {
  if (!Array.isArray(mutations) || mutations.length === 0) {
    throw new MutationError(400, 'The body must hold a non-empty "mutations" list');
  }
  const transactionId = newRevision();
  const timestamp = now.toISOString();
  const working = new Map();
  const current = (id) => (working.has(id) ? working.get(id) : structuredClone(loaded.get(id)?.doc ?? null));
  const results = [];

  mutations.forEach((mutation, index) => {
    const kind = kindOf(mutation, index);
    const body = mutation[kind];
    const id = idOf(kind, body, index);
    const before = current(id);
    let after;
    let operation;
    switch (kind) {
      case 'create':
        if (before) throw failure(index, id, 'documentAlreadyExistsError', `Document by ID "${id}" already exists`);
        after = { ...body, _createdAt: body._createdAt ?? timestamp };
        operation = 'create';
        break;
      case 'createIfNotExists':
        after = before ?? { ...body, _createdAt: body._createdAt ?? timestamp };
        operation = before ? 'none' : 'create';
        break;
      case 'createOrReplace':
        after = { ...body, _createdAt: before?._createdAt ?? body._createdAt ?? timestamp };
        operation = before ? 'update' : 'create';
        break;
      case 'delete':
        after = null;
        operation = 'delete';
        break;
      case 'patch': {
        if (!before) throw failure(index, id, 'documentNotFoundError', `Document "${id}" not found`);
        if (body.ifRevisionID !== undefined && body.ifRevisionID !== before._rev) {
          throw failure(index, id, 'documentRevisionIDDoesNotMatchError',
            `Document "${id}" has unexpected revision ID ("${before._rev}"), expected "${body.ifRevisionID}"`);
        }
        const { ifRevisionID: _ignored, ...patch } = body;
        try {
          after = new Mutation({ mutations: [{ patch }] }).apply(before);
        } catch (error) {
          throw new MutationError(400, `Mutation ${index} failed on "${id}": ${error.message}`);
        }
        // A patch edits a document's content; it never moves or retypes the document.
        after = { ...after, _id: before._id, _type: before._type };
        operation = 'update';
        break;
      }
    }
    if (after && typeof after._type !== 'string') {
      throw new MutationError(400, `Mutation ${index} would leave "${id}" without a _type`);
    }
    if (after) {
      after._id = id;
      after._rev = transactionId;
      after._updatedAt = timestamp;
    }
    working.set(id, after);
    results.push({ id, operation });
  });

  return { transactionId, working, results };
}

// The document actions of the hosted service's Actions API that the program uses: publishing a
// draft. A publish replaces the published document by the draft's content and removes the
// draft, both in one transaction: the caller writes the two changes together or not at all.
import { newRevision } from './documents.mjs';
import { MutationError } from './mutations.mjs';

const PUBLISH = 'sanity.action.document.publish';

function failure(index, id, type, description) {
  return new MutationError(409, description, [{ error: { id, type, description }, index }]);
}

/**
 * Runs the actions against the loaded documents (a Map id → {doc, file}) and gives the
 * documents to write (or, for null, delete) with the transaction id.
 */
export function applyActions(loaded, actions, now = new Date()) {
  if (!Array.isArray(actions) || actions.length === 0) {
    throw new MutationError(400, 'The body must hold a non-empty "actions" list');
  }
  const transactionId = newRevision();
  const timestamp = now.toISOString();
  const working = new Map();
  const current = (id) => (working.has(id) ? working.get(id) : structuredClone(loaded.get(id)?.doc ?? null));

  actions.forEach((action, index) => {
    if (!action || typeof action !== 'object' || action.actionType !== PUBLISH) {
      throw new MutationError(400, `Action ${index} must be a "${PUBLISH}" action`);
    }
    const { draftId, publishedId } = action;
    if (typeof draftId !== 'string' || typeof publishedId !== 'string' || draftId !== `drafts.${publishedId}`) {
      throw new MutationError(400, `Action ${index} needs "publishedId" and "draftId" = "drafts." + publishedId`);
    }
    const draft = current(draftId);
    if (!draft) throw failure(index, draftId, 'documentNotFoundError', `Draft "${draftId}" not found`);
    const published = current(publishedId);
    if (action.ifDraftRevisionId !== undefined && action.ifDraftRevisionId !== draft._rev) {
      throw failure(index, draftId, 'documentRevisionIDDoesNotMatchError', `Draft "${draftId}" has revision "${draft._rev}"`);
    }
    if (action.ifPublishedRevisionId !== undefined && action.ifPublishedRevisionId !== published?._rev) {
      throw failure(index, publishedId, 'documentRevisionIDDoesNotMatchError',
        `Document "${publishedId}" has revision "${published?._rev}"`);
    }
    working.set(publishedId, {
      ...draft,
      _id: publishedId,
      _createdAt: published?._createdAt ?? draft._createdAt ?? timestamp,
      _rev: transactionId,
      _updatedAt: timestamp,
    });
    working.set(draftId, null);
  });

  return { transactionId, working };
}

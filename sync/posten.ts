// Posts one request of the sync protocol. The page's own origin comes first; where it has no
// sync service (the desktop program answers every "/api/" path with 404), the public web
// service takes the request.
import { konfig } from "@/basis/konfig";

export const SYNC_PFAD = "/api/sync";

function anfrage(url: string, inhalt: unknown): Promise<Response> {
  return fetch(url, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: inhalt instanceof Blob ? inhalt : JSON.stringify(inhalt),
  });
}

/**
 * POSTs `inhalt` as JSON (a Blob as the JSON text it already holds) and returns the answer that
 * counts: the own origin's, unless that was 404, 405 or a network failure, then the web service's.
 * Rejects when the web service is not reachable either; an error status of the answer is the
 * caller's to judge.
 */
export async function syncPost(inhalt: unknown): Promise<Response> {
  try {
    const antwort = await anfrage(SYNC_PFAD, inhalt);
    if (antwort.status !== 404 && antwort.status !== 405) return antwort;
  } catch {
    // No service at the own origin (or no origin at all): try the web service.
  }
  return anfrage(konfig.webseiteUrl + SYNC_PFAD, inhalt);
}

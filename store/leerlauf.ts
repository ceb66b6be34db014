// Work that may wait until the page has nothing else queued.

/**
 * Runs `aufgabe` once the page is idle, at the latest after `frist` ms (soon, where the browser
 * has no idle callbacks). Returns the cancellation.
 */
export function imLeerlauf(aufgabe: () => void, frist = 1000): () => void {
  if (typeof requestIdleCallback === "function") {
    const h = requestIdleCallback(() => aufgabe(), { timeout: frist });
    return () => cancelIdleCallback(h);
  }
  const h = setTimeout(aufgabe, 0);
  return () => clearTimeout(h);
}

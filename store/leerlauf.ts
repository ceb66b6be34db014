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

/**
 * Resolves once the page has painted its next frame: work done in steps on the page's thread
 * waits for it between steps, so the page draws and answers meanwhile. Where no frame comes (a
 * hidden page, no window), soon.
 */
export function nachDemNaechstenBild(): Promise<void> {
  return new Promise((weiter) => {
    if (
      typeof requestAnimationFrame !== "function" ||
      typeof document === "undefined" ||
      document.hidden
    ) {
      setTimeout(weiter, 0);
      return;
    }
    let fertig = false;
    const los = () => {
      if (fertig) return;
      fertig = true;
      setTimeout(weiter, 0);
    };
    // The frame callback runs before the paint; the task after it runs once it is painted. A
    // window that the engine stops drawing without calling it hidden still goes on.
    requestAnimationFrame(los);
    setTimeout(los, 250);
  });
}

/**
 * For work done in steps on the page's thread: awaited between steps, it waits for the next
 * painted frame once `fristMs` have passed since the last, and otherwise not at all.
 */
export function bildTakt(fristMs = 50): () => Promise<void> {
  let gemalt = performance.now();
  return async () => {
    if (performance.now() - gemalt <= fristMs) return;
    await nachDemNaechstenBild();
    gemalt = performance.now();
  };
}

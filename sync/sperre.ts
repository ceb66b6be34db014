// One transfer at a time per page: the automatic step, the conflict choices and the manual
// transfers share this lock, so a download never replaces the data set while an upload reads it.
// The automatic step only tries (it gives way); the others queue and run in turn.

let belegt = false;
const wartende: (() => void)[] = [];

/** Takes the lock at once when it is free; synchronous, so two callers in one tick cannot both pass. */
export function sperreVersuchen(): boolean {
  if (belegt) return false;
  belegt = true;
  return true;
}

/** Hands the lock to the next waiting holder, or frees it. */
export function sperreFreigeben(): void {
  const naechster = wartende.shift();
  if (naechster) naechster();
  else belegt = false;
}

/** Runs `arbeit` once the lock is held, after whatever holds or awaits it now. */
export async function mitSperre<T>(arbeit: () => Promise<T>): Promise<T> {
  if (!sperreVersuchen()) await new Promise<void>((weiter) => wartende.push(weiter));
  try {
    return await arbeit();
  } finally {
    sperreFreigeben();
  }
}

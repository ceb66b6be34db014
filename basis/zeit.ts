// Calendar helpers shared by the store and the pages; local time throughout.

/** A day of 86,400,000 ms, as the data set counts days. */
export const TAG_MS = 86_400_000;

/** Local midnight at the start of the day of `jetzt`. */
export function lokaleMitternacht(jetzt = new Date()): Date {
  return new Date(jetzt.getFullYear(), jetzt.getMonth(), jetzt.getDate());
}

/**
 * A stored time in milliseconds: a Date as it is, any other form (ISO text, number) through the
 * Date constructor. Spares the copy `new Date(date)` makes, which adds up over a journal.
 */
export function zeitMs(t: unknown): number {
  return t instanceof Date ? t.getTime() : new Date(t as string | number).getTime();
}

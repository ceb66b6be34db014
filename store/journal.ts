// The movement journal's window and filters, and the note of a reversal booking.
import { formatDatumZeit } from "@/basis/format";
import type { Bewegung, BewegungTyp } from "@/basis/typen";
import { lokaleMitternacht, TAG_MS, zeitMs } from "@/basis/zeit";

export const JOURNAL_LIMIT = 300;

export type Zeitraum = "alle" | "heute" | "7" | "30";

export interface JournalFilter {
  typ: "alle" | BewegungTyp;
  zeitraum: Zeitraum;
  suche: string;
}

/** Earliest time the period admits, in ms; null for the whole period. */
export function zeitraumBeginn(zeitraum: Zeitraum, jetzt: Date): number | null {
  switch (zeitraum) {
    case "heute":
      return lokaleMitternacht(jetzt).getTime();
    case "7":
      return jetzt.getTime() - 7 * TAG_MS;
    case "30":
      return jetzt.getTime() - 30 * TAG_MS;
    default:
      return null;
  }
}

function klein(x: unknown): string {
  return typeof x === "string" ? x.toLowerCase() : "";
}

/** Keeps the query's order (newest first). */
export function bewegungenFiltern(
  liste: readonly Bewegung[],
  filter: JournalFilter,
  jetzt: Date,
): Bewegung[] {
  const beginn = zeitraumBeginn(filter.zeitraum, jetzt);
  const suche = filter.suche.trim().toLowerCase();
  return liste.filter(
    (b) =>
      (filter.typ === "alle" || b.typ === filter.typ) &&
      (beginn === null || zeitMs(b.createdAt) >= beginn) &&
      (suche === "" || klein(b.label).includes(suche) || klein(b.notiz).includes(suche)),
  );
}

export function stornoNotiz(b: Pick<Bewegung, "createdAt">): string {
  return "Storno der Buchung vom " + formatDatumZeit(b.createdAt);
}

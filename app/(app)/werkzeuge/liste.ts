// The tools list: status filter and search, key figures, the scan lookup and its answer, the
// due date of the lend dialog and the rows of the lending list PDF.
import type { PdfListeOptionen } from "@/documents/pdf";
import { dateiDatum } from "@/documents/download";
import { formatDatum } from "@/basis/format";
import { werkzeugStatusLabel } from "@/basis/labels";
import type { Werkzeug, WerkzeugStatus } from "@/basis/typen";
import { istUeberfaellig } from "@/store/werkzeuge";

export type StatusFilter = "alle" | WerkzeugStatus;

export const STATUS_REIHE: readonly WerkzeugStatus[] = [
  "verfuegbar",
  "verliehen",
  "wartung",
  "defekt",
];

/** Keeps the order of `alle`; the note is not searched. */
export function werkzeugeFiltern(
  alle: readonly Werkzeug[],
  filter: StatusFilter,
  suche: string,
): readonly Werkzeug[] {
  const q = suche.trim().toLowerCase();
  if (filter === "alle" && !q) return alle;
  return alle.filter(
    (w) =>
      (filter === "alle" || w.status === filter) &&
      (!q ||
        [w.name, w.inventarnummer, w.kategorie, w.anWen].some((t) =>
          String(t ?? "")
            .toLowerCase()
            .includes(q),
        )),
  );
}

export interface Kennzahlen {
  verfuegbar: number;
  verliehen: number;
  ueberfaellig: number;
  wartungDefekt: number;
}

/** Over all tools, whatever the filter shows; an overdue tool also counts as lent. */
export function kennzahlen(alle: readonly Werkzeug[], jetzt: Date = new Date()): Kennzahlen {
  const k: Kennzahlen = { verfuegbar: 0, verliehen: 0, ueberfaellig: 0, wartungDefekt: 0 };
  for (const w of alle) {
    if (w.status === "verfuegbar") k.verfuegbar += 1;
    else if (w.status === "verliehen") k.verliehen += 1;
    else if (w.status === "wartung" || w.status === "defekt") k.wartungDefekt += 1;
    if (istUeberfaellig(w, jetzt)) k.ueberfaellig += 1;
  }
  return k;
}

/**
 * The tool a scanned label names, over all tools in list order. The code is the text trimmed
 * and lower-cased; a tool's own inventory number wins over the "WZ-" + id form, which names only
 * a tool without a number (its label carries that form).
 */
export function werkzeugZumCode(alle: readonly Werkzeug[], text: string): Werkzeug | undefined {
  const code = text.trim().toLowerCase();
  if (!code) return undefined;
  const nummer = (w: Werkzeug) => String(w.inventarnummer ?? "").trim();
  return (
    alle.find((w) => nummer(w) !== "" && nummer(w).toLowerCase() === code) ??
    alle.find((w) => nummer(w) === "" && "wz-" + w.id === code)
  );
}

/** What the page does with a scanned text. */
export type ScanAntwort =
  | { art: "meldung"; text: string }
  | { art: "zuruecknehmen"; werkzeug: Werkzeug; frage: string }
  | { art: "ausgeben"; werkzeug: Werkzeug };

export function scanAntwort(alle: readonly Werkzeug[], text: string): ScanAntwort {
  const w = werkzeugZumCode(alle, text);
  if (!w) return { art: "meldung", text: `Kein Werkzeug mit dem Code „${text}" gefunden.` };
  switch (w.status) {
    case "verliehen":
      return {
        art: "zuruecknehmen",
        werkzeug: w,
        frage: `„${w.name}" ist an ${w.anWen} verliehen. Jetzt zurücknehmen?`,
      };
    case "verfuegbar":
      return { art: "ausgeben", werkzeug: w };
    default:
      return {
        art: "meldung",
        text:
          `„${w.name}" ist im Status „${werkzeugStatusLabel[w.status] ?? String(w.status)}" ` +
          "und kann nicht ausgegeben werden.",
      };
  }
}

export function loeschenFrage(w: Werkzeug): string {
  return `Werkzeug „${w.name}" löschen?`;
}

export const TAG_MS = 86_400_000;

/** A local calendar day as a date field holds it: YYYY-MM-DD. */
export function datumFeldWert(zeit: Date): string {
  const zwei = (n: number) => String(n).padStart(2, "0");
  return `${zeit.getFullYear()}-${zwei(zeit.getMonth() + 1)}-${zwei(zeit.getDate())}`;
}

/** The lend dialog's preset: the local day one week after `jetzt`. */
export function fristVorschlag(jetzt: Date = new Date()): string {
  return datumFeldWert(new Date(jetzt.getTime() + 7 * TAG_MS));
}

/**
 * The chosen day at 12:00 local time, or null for an empty field. Local noon, not
 * `new Date("2026-12-21")`, which is midnight UTC and can fall on the day before.
 */
export function fristAusFeld(wert: string): Date | null {
  const t = /^(\d{4})-(\d{2})-(\d{2})$/.exec(wert);
  if (!t) return null;
  const datum = new Date(Number(t[1]), Number(t[2]) - 1, Number(t[3]), 12);
  return Number.isNaN(datum.getTime()) ? null : datum;
}

/** Every tool, whatever the page's filter shows; overdue rows bold. */
export function verleihlistePdf(
  alle: readonly Werkzeug[],
  jetzt: Date = new Date(),
): PdfListeOptionen {
  const fetteZeilen: number[] = [];
  const zeilen = alle.map((w, i) => {
    const ueberfaellig = istUeberfaellig(w, jetzt);
    if (ueberfaellig) fetteZeilen.push(i);
    const verliehen = w.status === "verliehen";
    return [
      w.name ?? "",
      w.inventarnummer || "-",
      w.kategorie || "-",
      ueberfaellig ? "ÜBERFÄLLIG" : (werkzeugStatusLabel[w.status] ?? String(w.status)),
      verliehen ? w.anWen || "-" : "-",
      verliehen && w.zurueckErwartetAt ? formatDatum(w.zurueckErwartetAt) : "-",
    ];
  });
  return {
    titel: "Werkzeug-Verleihliste",
    kopf: ["Werkzeug", "Inventarnr.", "Kategorie", "Status", "Verliehen an", "Rückgabe bis"],
    zeilen,
    fetteZeilen,
    dateiname: `Verleihliste-${dateiDatum(jetzt)}.pdf`,
  };
}

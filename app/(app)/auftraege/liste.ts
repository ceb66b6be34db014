// The orders list: status filter, search, the running-orders sum, the customer of an order and
// the confirm questions of the row actions.
import { auftragWert } from "@/store/auftraege";
import type { Auftrag, AuftragStatus, Kunde } from "@/basis/typen";

export type StatusFilter = "alle" | AuftragStatus;

export const STATUS_REIHE: readonly AuftragStatus[] = [
  "angebot",
  "offen",
  "gebucht",
  "abgeschlossen",
  "storniert",
];

/**
 * Customers by their lower-cased name (not trimmed), built once per change of the customers:
 * of two names that differ only in case, the customer with the lower key wins.
 */
export function kundenNachName(kunden: readonly Kunde[]): Map<string, Kunde> {
  const m = new Map<string, Kunde>();
  for (const k of kunden) {
    const schluessel = (k.name ?? "").toLowerCase();
    if (!m.has(schluessel)) m.set(schluessel, k);
  }
  return m;
}

/** The customer of an order: its `kunde` trimmed and lower-cased; none for an empty one. */
export function kundeZumAuftrag(
  nachName: ReadonlyMap<string, Kunde>,
  kunde: string | undefined,
): Kunde | undefined {
  const gesucht = (kunde ?? "").trim().toLowerCase();
  return gesucht ? nachName.get(gesucht) : undefined;
}

/** Keeps the order of `alle`; the search looks at number and customer, not at the note. */
export function auftraegeFiltern(
  alle: readonly Auftrag[],
  filter: StatusFilter,
  suche: string,
): readonly Auftrag[] {
  const q = suche.trim().toLowerCase();
  if (filter === "alle" && !q) return alle;
  return alle.filter(
    (a) =>
      (filter === "alle" || a.status === filter) &&
      (!q ||
        (a.nummer ?? "").toLowerCase().includes(q) ||
        (a.kunde ?? "").toLowerCase().includes(q)),
  );
}

/** Value of every open and booked order, whatever the filter and search show. */
export function laufenderWert(alle: readonly Auftrag[]): number {
  let summe = 0;
  for (const a of alle) if (a.status === "offen" || a.status === "gebucht") summe += auftragWert(a);
  return summe;
}

export function leerText(filter: StatusFilter): string {
  return "Noch keine Aufträge" + (filter === "alle" ? "" : " mit diesem Status") + ".";
}

export function buchenFrage(a: Auftrag): string {
  const n = (a.positionen ?? []).length;
  return `Material für ${a.nummer} jetzt aus dem Lager buchen? (${n} ${n === 1 ? "Position" : "Positionen"})`;
}

export function loeschenFrage(a: Auftrag): string {
  return `${a.status === "angebot" ? "Angebot" : "Auftrag"} ${a.nummer} wirklich löschen?`;
}

export function stornoFrage(a: Auftrag): string {
  return `Auftrag ${a.nummer} stornieren? Das gebuchte Material wird zurück ins Lager gebucht.`;
}

// Order numbering, creation and deletion, and the status transitions of offers and orders.
// Booking and cancelling move stock through the booking core, in one transaction with the order.
import { useLiveQuery } from "dexie-react-hooks";
import { bucheImTransaktion, runde3 } from "./bestand";
import { aktuelleDb, db, ohneAbfrageCache } from "./db";
import { notizCache } from "./notizCache";
import { inScheibenLesen } from "./scheiben";
import { aktuellerNutzerName } from "./nutzer";
import type { AktionsErgebnis, Auftrag, AuftragPosition, AuftragStatus } from "@/basis/typen";

const NICHT_GEFUNDEN = "Auftrag nicht gefunden.";

// The orders' numbers by id, held from change notices. The order of the number index cannot give
// the highest number ("A-2026-1000" sorts before "A-2026-999"), so without this every numbering
// walks all of the year's index keys.
const nummernCache = notizCache<Auftrag, Map<number, unknown>, true>(
  "auftraege",
  async (d) => new Map((await d.auftraege.toArray()).map((a) => [a.id, a.nummer])),
  (nummern, _anfrage, ids, neu) => {
    ids.forEach((id, i) => {
      const a = neu[i];
      if (a) nummern.set(id, a.nummer);
      else nummern.delete(id);
    });
  },
);

/**
 * Reads the orders' numbers into memory and keeps them current from then on (for the page's
 * life). Resolves once every change notice received so far is worked off.
 */
export async function auftragsnummernVorbereiten(): Promise<void> {
  const d = aktuelleDb();
  const n = nummernCache.zustand(d);
  if (n.anfrage === null) {
    nummernCache.abonnieren(d, () => undefined);
    nummernCache.anfordern(d, true);
  }
  while (!(nummernCache.abgeglichen(d) && n.daten) && n.fehler === undefined) {
    await nummernCache.ruhe(d);
  }
}

/**
 * The held numbers when they are worked off up to the last notice; otherwise null, and the first
 * time the read is started (it runs outside the caller's transaction, after it).
 */
function gehalteneNummern(): Map<number, unknown> | null {
  const d = aktuelleDb();
  const n = nummernCache.zustand(d);
  if (n.anfrage === null) {
    nummernCache.abonnieren(d, () => undefined);
    nummernCache.anfordern(d, true);
    return null;
  }
  if (n.fehler !== undefined || !nummernCache.abgeglichen(d)) return null;
  return n.daten;
}

/** The number at the start of the rest after `prefix`, as the series reads it; else 0. */
function hoechsteNummer(nummern: Iterable<unknown>, prefix: string): number {
  let hoechste = 0;
  for (const nummer of nummern) {
    if (typeof nummer !== "string" || !nummer.startsWith(prefix)) continue;
    const n = parseInt(nummer.slice(prefix.length), 10);
    if (Number.isFinite(n) && n > hoechste) hoechste = n;
  }
  return hoechste;
}

/**
 * Next number of the one series "A-<year>-<nnn>", counted per local calendar year. Callers that
 * save the order run this inside their read-write transaction over `auftraege`.
 *
 * The held numbers count only when the table's ids, read inside the caller's transaction, are
 * exactly the held ones: an order another tab added or deleted since its last notice then
 * sends the numbering the long way, through every index key of the year.
 */
export async function naechsteAuftragsnummer(): Promise<string> {
  const prefix = `A-${new Date().getFullYear()}-`;
  const gehalten = gehalteneNummern();
  if (gehalten) {
    const ids = await db.auftraege.toCollection().primaryKeys();
    if (ids.length === gehalten.size && ids.every((id) => gehalten.has(id))) {
      return prefix + String(hoechsteNummer(gehalten.values(), prefix) + 1).padStart(3, "0");
    }
  }
  // Only the index keys of this year's numbers, not thousands of whole orders. Records whose
  // number is no text (restored or synced data) are not in this range and do not count.
  const nummern = await db.auftraege.where("nummer").startsWith(prefix).keys();
  return prefix + String(hoechsteNummer(nummern.map(String), prefix) + 1).padStart(3, "0");
}

/** What the new-order dialog decides; number and times are added when it is saved. */
export type NeuerAuftrag = Pick<Auftrag, "kunde" | "status" | "positionen" | "notiz">;

/**
 * Saves a new offer or order. The number is drawn in the same read-write transaction that adds
 * the record, so two pages saving at once cannot draw the same number. Gives the new id.
 */
export async function auftragAnlegen(neu: NeuerAuftrag): Promise<number> {
  await auftragsnummernVorbereiten();
  return db.transaction("rw", db.auftraege, async () => {
    const jetzt = new Date();
    const nummer = await naechsteAuftragsnummer();
    return db.auftraege.add({
      nummer,
      kunde: neu.kunde,
      status: neu.status,
      positionen: neu.positionen,
      notiz: neu.notiz,
      createdAt: jetzt,
      updatedAt: jetzt,
      gebuchtAt: null,
      abgeschlossenAt: null,
    });
  });
}

export const NUR_OFFENE_LOESCHEN = "Nur Angebote und offene Aufträge können gelöscht werden.";

/**
 * Deletes an offer or an open order, but only while it still has the status the page showed:
 * an order booked meanwhile (in another tab) has material out of stock and must stay.
 */
export async function auftragLoeschen(
  id: number,
  gezeigterStatus: AuftragStatus,
): Promise<AktionsErgebnis> {
  if (gezeigterStatus !== "angebot" && gezeigterStatus !== "offen") {
    return { fehler: NUR_OFFENE_LOESCHEN };
  }
  return db.transaction("rw", db.auftraege, async () => {
    const auftrag = await db.auftraege.get(id);
    if (auftrag?.status !== gezeigterStatus) return { fehler: NUR_OFFENE_LOESCHEN };
    await db.auftraege.delete(id);
    return {};
  });
}

/** All orders, newest first; equal times in descending id order. `undefined` while loading. */
export function useAuftraegeNeuesteZuerst(): Auftrag[] | undefined {
  return useLiveQuery(
    () =>
      ohneAbfrageCache(db.auftraege, () => db.auftraege.orderBy("createdAt").reverse().toArray()),
    [],
  );
}

// Orders carry their positions: a few hundred per slice keep the slices of thousands busy.
const AUFTRAEGE_SCHEIBE = 500;

/** All orders in key order; `undefined` while loading. */
export function useAuftraege(): Auftrag[] | undefined {
  return useLiveQuery(
    () => ohneAbfrageCache(db.auftraege, () => inScheibenLesen(db.auftraege, AUFTRAEGE_SCHEIBE)),
    [],
  );
}

export async function angebotAnnehmen(id: number): Promise<AktionsErgebnis> {
  return db.transaction("rw", db.auftraege, async () => {
    const auftrag = await db.auftraege.get(id);
    if (!auftrag) return { fehler: "Angebot nicht gefunden." };
    if (auftrag.status !== "angebot") return { fehler: "Nur Angebote können angenommen werden." };
    await db.auftraege.update(id, { status: "offen", updatedAt: new Date() });
    return {};
  });
}

/**
 * Takes every position out of stock and marks the order booked. All or nothing: a missing
 * article throws "Artikel nicht gefunden" and rolls back every booking of this call.
 */
export async function auftragBuchen(id: number): Promise<AktionsErgebnis> {
  const von = await aktuellerNutzerName();
  return db.transaction("rw", db.auftraege, db.articles, db.movements, async () => {
    const auftrag = await db.auftraege.get(id);
    if (!auftrag) return { fehler: NICHT_GEFUNDEN };
    if (auftrag.status !== "offen") return { fehler: "Nur offene Aufträge können gebucht werden." };
    const positionen: AuftragPosition[] = [];
    for (const p of auftrag.positionen) {
      const { angewendet } = await bucheImTransaktion(
        db,
        p.articleId,
        -p.menge,
        "entnahme",
        `Auftrag ${auftrag.nummer}`,
        von,
      );
      // Remembered so that a cancellation returns what really left the shelf.
      positionen.push({ ...p, gebucht: runde3(-angewendet) });
    }
    const jetzt = new Date();
    await db.auftraege.update(id, {
      status: "gebucht",
      positionen,
      gebuchtAt: jetzt,
      updatedAt: jetzt,
    });
    return {};
  });
}

function rueckbuchMenge(p: AuftragPosition): number {
  // Orders booked before the amount was recorded give back their full quantity.
  return typeof p.gebucht === "number" && Number.isFinite(p.gebucht) ? p.gebucht : p.menge;
}

/** Cancels an order; a booked or completed one books its material back in the same transaction. */
export async function auftragStornieren(id: number): Promise<AktionsErgebnis> {
  const von = await aktuellerNutzerName();
  return db.transaction("rw", db.auftraege, db.articles, db.movements, async () => {
    const auftrag = await db.auftraege.get(id);
    if (!auftrag) return { fehler: NICHT_GEFUNDEN };
    if (auftrag.status === "storniert") return {};
    if (auftrag.status === "gebucht" || auftrag.status === "abgeschlossen") {
      for (const p of auftrag.positionen) {
        await bucheImTransaktion(
          db,
          p.articleId,
          rueckbuchMenge(p),
          "korrektur",
          `Storno Auftrag ${auftrag.nummer}`,
          von,
        );
      }
    }
    await db.auftraege.update(id, { status: "storniert", updatedAt: new Date() });
    return {};
  });
}

export async function auftragAbschliessen(id: number): Promise<AktionsErgebnis> {
  return db.transaction("rw", db.auftraege, async () => {
    const auftrag = await db.auftraege.get(id);
    if (!auftrag) return { fehler: NICHT_GEFUNDEN };
    if (auftrag.status !== "gebucht") {
      return { fehler: "Bitte zuerst das Material buchen – dann abschließen." };
    }
    const jetzt = new Date();
    await db.auftraege.update(id, {
      status: "abgeschlossen",
      abgeschlossenAt: jetzt,
      updatedAt: jetzt,
    });
    return {};
  });
}

/** Gross value in EUR, unrounded; a position without a usable price counts 0. */
export function auftragWert(auftrag: Pick<Auftrag, "positionen">): number {
  let summe = 0;
  for (const p of auftrag.positionen ?? []) {
    const preis: unknown = p.vkPreis;
    if (typeof preis === "number" && Number.isFinite(preis)) summe += p.menge * preis;
  }
  return summe;
}

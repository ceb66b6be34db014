// Lending, return and status of tools, the tool dialog's writes, the tools page's live reads,
// and the one overdue rule every page applies.
import { useLiveQuery } from "dexie-react-hooks";
import { db } from "./db";
import { aktuellerNutzerName } from "./nutzer";
import { nachNameSortieren } from "./sortierung";
import type { AktionsErgebnis, Verleih, Werkzeug, WerkzeugStatus } from "@/basis/typen";

const NICHT_GEFUNDEN = "Werkzeug nicht gefunden.";

/** All tools in key order; `undefined` while loading. */
export function useWerkzeuge(): Werkzeug[] | undefined {
  return useLiveQuery(() => db.werkzeuge.toArray(), []);
}

/** By name in the order of the database's name index, equal names by key. */
export function werkzeugeSortieren(werkzeuge: readonly Werkzeug[]): Werkzeug[] {
  return nachNameSortieren(werkzeuge);
}

/** All tools by name; `undefined` while loading. */
export function useWerkzeugeNachName(): Werkzeug[] | undefined {
  return useLiveQuery(async () => werkzeugeSortieren(await db.werkzeuge.toArray()), []);
}

/** The tool's lending records, newest `ausgegebenAt` first; `undefined` while loading. */
export function useVerleiheVon(werkzeugId: number): Verleih[] | undefined {
  return useLiveQuery(async () => {
    const alle = await db.verleihe.where("werkzeugId").equals(werkzeugId).toArray();
    const zeit = (v: Verleih) => new Date(v.ausgegebenAt).getTime() || 0;
    return alle.sort((a, b) => zeit(b) - zeit(a) || b.id - a.id);
  }, [werkzeugId]);
}

/** Every borrower named in a lending record, once each, in UTF-16 code unit order. */
export function useAusleiher(): string[] | undefined {
  return useLiveQuery(async () => {
    const namen = new Set<string>();
    // One read of all records: a cursor step per record is many times slower.
    for (const v of await db.verleihe.toArray()) {
      if (typeof v.anWen === "string" && v.anWen) namen.add(v.anWen);
    }
    return [...namen].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  }, []);
}

/** What the tool dialog writes; the status only while the tool is not lent. */
export interface WerkzeugFelder {
  name: string;
  inventarnummer: string;
  kategorie: string;
  notiz: string;
  status: Exclude<WerkzeugStatus, "verliehen">;
}

const DIALOG_STATUS: readonly WerkzeugStatus[] = ["verfuegbar", "wartung", "defekt"];

/**
 * Saves the tool dialog: a new tool (`id` undefined) or the fields of an existing one. The test
 * of the inventory number and the write run in one transaction, so two pages cannot store the
 * same number at once. Whether the tool is lent is decided from the record read here: a tool
 * lent meanwhile keeps its status, borrower and dates.
 */
export async function werkzeugSpeichern(
  id: number | undefined,
  felder: WerkzeugFelder,
): Promise<AktionsErgebnis> {
  const name = felder.name.trim();
  if (!name) return { fehler: "Bitte einen Namen eingeben." };
  const nummer = felder.inventarnummer.trim();
  const status = DIALOG_STATUS.includes(felder.status) ? felder.status : "verfuegbar";
  const werte = {
    name,
    inventarnummer: nummer,
    kategorie: felder.kategorie.trim(),
    notiz: felder.notiz.trim(),
  };
  return db.transaction("rw", db.werkzeuge, async () => {
    if (nummer) {
      const gesucht = nummer.toLowerCase();
      // Compared without surrounding blanks, as the label code and the scan read the number.
      const vergeben = await db.werkzeuge
        .filter(
          (w) =>
            w.id !== id &&
            String(w.inventarnummer ?? "")
              .trim()
              .toLowerCase() === gesucht,
        )
        .count();
      if (vergeben > 0) return { fehler: `Inventarnummer „${nummer}" ist schon vergeben.` };
    }
    const jetzt = new Date();
    if (id === undefined) {
      await db.werkzeuge.add({
        ...werte,
        status,
        anWen: "",
        ausgegebenAt: null,
        zurueckErwartetAt: null,
        createdAt: jetzt,
        updatedAt: jetzt,
      });
      return {};
    }
    const gespeichert = await db.werkzeuge.get(id);
    if (!gespeichert) return { fehler: NICHT_GEFUNDEN };
    await db.werkzeuge.update(
      id,
      gespeichert.status === "verliehen"
        ? { ...werte, updatedAt: jetzt }
        : { ...werte, status, updatedAt: jetzt },
    );
    return {};
  });
}

/**
 * Deletes a tool unless it is lent, read again inside the transaction: a tool lent in another
 * page meanwhile stays. Its lending records stay in their table.
 */
export async function werkzeugLoeschen(id: number): Promise<AktionsErgebnis> {
  return db.transaction("rw", db.werkzeuge, async () => {
    const werkzeug = await db.werkzeuge.get(id);
    if (!werkzeug) return {};
    if (werkzeug.status === "verliehen") {
      return { fehler: "Bitte zuerst zurücknehmen, dann löschen." };
    }
    await db.werkzeuge.delete(id);
    return {};
  });
}

/** Lends a tool: the tool and its new open lending record are written in one transaction. */
export async function werkzeugAusgeben(
  id: number,
  anWen: string,
  zurueckErwartetAt: Date | null,
  notiz = "",
): Promise<AktionsErgebnis> {
  const borger = anWen.trim();
  if (!borger) return { fehler: "Bitte angeben, an wen das Werkzeug ausgegeben wird." };
  const von = await aktuellerNutzerName();
  return db.transaction("rw", db.werkzeuge, db.verleihe, async () => {
    const werkzeug = await db.werkzeuge.get(id);
    if (!werkzeug) return { fehler: NICHT_GEFUNDEN };
    if (werkzeug.status === "verliehen")
      return { fehler: "Dieses Werkzeug ist bereits verliehen." };
    if (werkzeug.status === "defekt") {
      return { fehler: "Ein defektes Werkzeug kann nicht ausgegeben werden." };
    }
    const jetzt = new Date();
    const frist = zurueckErwartetAt ?? null;
    await db.werkzeuge.update(id, {
      status: "verliehen",
      anWen: borger,
      ausgegebenAt: jetzt,
      zurueckErwartetAt: frist,
      updatedAt: jetzt,
    });
    await db.verleihe.add({
      werkzeugId: id,
      werkzeugName: werkzeug.name,
      anWen: borger,
      ausgegebenAt: jetzt,
      zurueckErwartetAt: frist,
      zurueckgegebenAt: null,
      ausgegebenVon: von,
      notiz: notiz.trim(),
    });
    return {};
  });
}

/** Takes a lent tool back and closes its newest open lending record. */
export async function werkzeugZuruecknehmen(id: number): Promise<AktionsErgebnis> {
  return db.transaction("rw", db.werkzeuge, db.verleihe, async () => {
    const werkzeug = await db.werkzeuge.get(id);
    if (!werkzeug) return { fehler: NICHT_GEFUNDEN };
    if (werkzeug.status !== "verliehen") {
      return { fehler: "Dieses Werkzeug ist gar nicht verliehen." };
    }
    const jetzt = new Date();
    await db.werkzeuge.update(id, {
      status: "verfuegbar",
      anWen: "",
      ausgegebenAt: null,
      zurueckErwartetAt: null,
      updatedAt: jetzt,
    });
    // Restored records may lack the field entirely; the index would not list those.
    const offen = await db.verleihe
      .where("werkzeugId")
      .equals(id)
      .filter((v) => v.zurueckgegebenAt === null || v.zurueckgegebenAt === undefined)
      .toArray();
    const neuester = offen.reduce<(typeof offen)[number] | undefined>(
      (bisher, v) => (bisher === undefined || v.id > bisher.id ? v : bisher),
      undefined,
    );
    if (neuester) await db.verleihe.update(neuester.id, { zurueckgegebenAt: jetzt });
    return {};
  });
}

/** Sets the status of a tool that is not lent; lending itself goes through `werkzeugAusgeben`. */
export async function werkzeugStatusSetzen(
  id: number,
  status: WerkzeugStatus,
): Promise<AktionsErgebnis> {
  return db.transaction("rw", db.werkzeuge, async () => {
    const werkzeug = await db.werkzeuge.get(id);
    if (!werkzeug) return { fehler: NICHT_GEFUNDEN };
    if (werkzeug.status === "verliehen") {
      if (status === "verliehen") return {};
      return { fehler: "Bitte das Werkzeug zuerst zurücknehmen." };
    }
    if (status === "verliehen") {
      // Without a borrower and a lending record the tool would be lent to nobody.
      return { fehler: 'Bitte das Werkzeug über „Ausgeben" verleihen.' };
    }
    await db.werkzeuge.update(id, {
      status,
      anWen: "",
      ausgegebenAt: null,
      zurueckErwartetAt: null,
      updatedAt: new Date(),
    });
    return {};
  });
}

function tagesSchluessel(d: Date): number {
  return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
}

/**
 * A lent tool is overdue once the local calendar day of its return date has ended; it stays on
 * time for the whole of that day. Without a return date it is never overdue.
 */
export function istUeberfaellig(
  werkzeug: Pick<Werkzeug, "status" | "zurueckErwartetAt">,
  jetzt: Date = new Date(),
): boolean {
  if (werkzeug.status !== "verliehen" || !werkzeug.zurueckErwartetAt) return false;
  const frist = new Date(werkzeug.zurueckErwartetAt);
  if (Number.isNaN(frist.getTime())) return false;
  return tagesSchluessel(jetzt) > tagesSchluessel(frist);
}

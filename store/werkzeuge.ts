// Lending, return and status of tools, and the one overdue rule every page applies.
import { useLiveQuery } from "dexie-react-hooks";
import { db } from "./db";
import { aktuellerNutzerName } from "./nutzer";
import type { AktionsErgebnis, Werkzeug, WerkzeugStatus } from "./typen";

const NICHT_GEFUNDEN = "Werkzeug nicht gefunden.";

/** All tools in key order; `undefined` while loading. */
export function useWerkzeuge(): Werkzeug[] | undefined {
  return useLiveQuery(() => db.werkzeuge.toArray(), []);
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

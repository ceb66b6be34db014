// Order numbering and the status transitions of offers and orders. Booking and cancelling
// move stock through the booking core, in one transaction with the order itself.
import { bucheImTransaktion, runde3 } from "./bestand";
import { db } from "./db";
import { aktuellerNutzerName } from "./nutzer";
import type { AktionsErgebnis, Auftrag, AuftragPosition } from "./typen";

const NICHT_GEFUNDEN = "Auftrag nicht gefunden.";

/**
 * Next number of the one series "A-<year>-<nnn>", counted per local calendar year. Callers that
 * save the order run this inside their read-write transaction over `auftraege`.
 */
export async function naechsteAuftragsnummer(): Promise<string> {
  const prefix = `A-${new Date().getFullYear()}-`;
  const alle = await db.auftraege.toArray();
  let hoechste = 0;
  for (const a of alle) {
    // Restored or synced records may carry anything here; only texts take part.
    if (typeof a.nummer !== "string" || !a.nummer.startsWith(prefix)) continue;
    const n = parseInt(a.nummer.slice(prefix.length), 10);
    if (Number.isFinite(n) && n > hoechste) hoechste = n;
  }
  return prefix + String(hoechste + 1).padStart(3, "0");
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

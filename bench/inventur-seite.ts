// Runs inside a served page: fills a large data set for the inventory and tools pages, writes
// running counts, and measures the label sheet with the real store and document code.
import { etikettenBogenHtml, qrSchreiberLaden, werkzeugEtikett } from "@/documents/etiketten";
import { datenbankErstellen, DB_DEMO } from "@/store/db";
import { INVENTUR_SCHLUESSEL } from "@/store/inventur";
import type { Inventur, InventurPosition, Verleih, Werkzeug, WerkzeugStatus } from "@/basis/typen";
import { werkzeugeSortieren } from "@/store/werkzeuge";
import { entnahmenFuellen } from "./bestand-fixture";

const TAG = 86_400_000;
const WORTE = ["Rohr", "Muffe", "Kabel", "Schraube", "Dübel", "Winkel", "Platte", "Ventil"];
const LEUTE = ["Fenja", "Jan", "Ole", "Hauke", "Wiebke", "Baustelle Hafenstraße", "Lager Nord"];
const STATUS: WerkzeugStatus[] = ["verfuegbar", "verfuegbar", "verliehen", "wartung", "defekt"];

export interface Mengen {
  artikel: number;
  sektionen: number;
  bewegungen: number;
  werkzeuge: number;
  verleihe: number;
  inventuren: number;
  positionen: number;
}

const nummer = (i: number) => "ART-" + String(i + 1).padStart(5, "0");
const name = (i: number) => `${WORTE[i % 8]} ${WORTE[(i * 3) % 8]} DN ${(i % 90) + 10}`;

async function fuellen(z: Mengen): Promise<void> {
  const d = datenbankErstellen(DB_DEMO);
  await d.open();
  const jetzt = Date.now();
  await d.sections.bulkAdd(
    Array.from({ length: z.sektionen }, (_, s) => ({
      name: "Sektion " + (s + 1),
      farbe: "#38bdf8",
      createdAt: new Date(jetzt),
    })),
  );
  await d.articles.bulkAdd(
    Array.from({ length: z.artikel }, (_, i) => ({
      artikelnummer: nummer(i),
      name: name(i),
      sectionId: (i % z.sektionen) + 1,
      menge: i % 40,
      einheit: "Stück",
      mindestbestand: null,
      lagerort: "Halle " + (i % 4) + " · Regal " + (i % 60),
      ekPreis: 2,
      vkPreis: 3,
      lieferant: "",
      gewicht: null,
      masse: "",
      bild: null,
      notiz: "",
      preisHistorie: [],
      createdAt: new Date(jetzt),
      updatedAt: new Date(jetzt),
    })),
  );
  await entnahmenFuellen(d, z.bewegungen, z.artikel, jetzt);
  const werkzeuge: Omit<Werkzeug, "id">[] = Array.from({ length: z.werkzeuge }, (_, i) => {
    const status = STATUS[i % 5];
    const verliehen = status === "verliehen";
    return {
      name: `${["Akkuschrauber", "Bohrhammer", "Flex", "Leiter", "Laser"][i % 5]} ${i + 1}`,
      inventarnummer: i % 7 === 0 ? "" : "WZ-" + String(i + 1).padStart(3, "0"),
      kategorie: i % 3 === 0 ? "" : "Bohren & Schrauben",
      status,
      anWen: verliehen ? LEUTE[i % LEUTE.length] : "",
      ausgegebenAt: verliehen ? new Date(jetzt - 5 * TAG) : null,
      zurueckErwartetAt: verliehen ? new Date(jetzt + ((i % 9) - 4) * TAG) : null,
      notiz: status === "wartung" ? "Prüfung fällig" : "",
      createdAt: new Date(jetzt - i * TAG),
      updatedAt: new Date(jetzt - i * TAG),
    };
  });
  await d.werkzeuge.bulkAdd(werkzeuge);
  const verleihe: Omit<Verleih, "id">[] = Array.from({ length: z.verleihe }, (_, i) => {
    const w = i % z.werkzeuge;
    const aus = jetzt - (z.verleihe - i) * 3_600_000;
    return {
      werkzeugId: w + 1,
      werkzeugName: werkzeuge[w].name,
      anWen: LEUTE[i % LEUTE.length] + (i % 50 === 0 ? " " + i : ""),
      ausgegebenAt: new Date(aus),
      zurueckErwartetAt: new Date(aus + 7 * TAG),
      zurueckgegebenAt: new Date(aus + 2 * TAG),
      ausgegebenVon: "Bench",
      notiz: "",
    };
  });
  await d.verleihe.bulkAdd(verleihe);
  for (let n = 0; n < z.inventuren; n++) {
    const positionen: InventurPosition[] = Array.from({ length: z.positionen }, (_, i) => {
      const diff = i % 10 === 0 ? 1 : 0;
      return {
        artikelnummer: nummer(i),
        name: name(i),
        einheit: "Stück",
        soll: i % 40,
        ist: (i % 40) + diff,
        diff,
        wertdiff: diff * 2,
      };
    });
    const fertig = jetzt - (z.inventuren - n) * 30 * TAG;
    const inventur: Omit<Inventur, "id"> = {
      startedAt: new Date(fertig - 3_600_000),
      finishedAt: new Date(fertig),
      positionen,
      differenzen: positionen.filter((p) => p.diff !== 0).length,
      wertdifferenz: positionen.reduce((s, p) => s + p.wertdiff, 0),
    };
    await d.inventuren.add(inventur);
  }
  d.close();
}

/**
 * A running count: every `jeder`-th article counted, `abweichend` of them one more than the
 * stock. Article 1 stays uncounted, so a keystroke in its field changes the progress.
 */
function zaehlungSetzen(artikel: number, jeder: number, abweichend: number): void {
  const counts: Record<string, string> = {};
  let anders = 0;
  for (let i = jeder; i < artikel; i += jeder) {
    const menge = i % 40;
    counts[String(i + 1)] = String(anders < abweichend ? menge + 1 : menge);
    anders += 1;
  }
  localStorage.setItem(
    INVENTUR_SCHLUESSEL,
    JSON.stringify({ startedAt: new Date().toISOString(), counts, datenbank: DB_DEMO }),
  );
}

/** The label sheet of every tool: QR writer loaded once, then the sheet's markup. */
async function etikettenMessen(runden: number): Promise<{ erstes: number; dauern: number[] }> {
  const d = datenbankErstellen(DB_DEMO);
  await d.open();
  const werkzeuge = werkzeugeSortieren(await d.werkzeuge.toArray());
  d.close();
  let t0 = performance.now();
  const qr = await qrSchreiberLaden();
  etikettenBogenHtml(werkzeuge.map(werkzeugEtikett), qr);
  const erstes = performance.now() - t0;
  const dauern: number[] = [];
  for (let r = 0; r < runden; r++) {
    t0 = performance.now();
    etikettenBogenHtml(werkzeuge.map(werkzeugEtikett), qr);
    dauern.push(performance.now() - t0);
  }
  return { erstes, dauern };
}

Object.assign(window, { benchInventur: { fuellen, zaehlungSetzen, etikettenMessen } });

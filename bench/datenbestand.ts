// A large data set written raw into one database, for the benchmarks of whole-data-set work
// (backup file, cloud copy). Runs inside a served page; photos are real JPEGs from a canvas.
import { dateiinhaltAus } from "@/basis/datei";
import { datenbankErstellen, type NorveltaDB } from "@/store/db";
import type { Auftrag, Bewegung, Inventur, Verleih, Werkzeug } from "@/basis/typen";

export interface Umfang {
  sektionen: number;
  artikel: number;
  bewegungen: number;
  auftraege: number;
  werkzeuge: number;
  verleihe: number;
  inventuren: number;
  positionen: number;
  fotos: number;
}

const TAG = 86_400_000;
const STUECK = 20_000;

/** JPEGs of 800 × 600 with enough detail to have the size of a real photo. */
async function fotosMalen(anzahl: number): Promise<Blob[]> {
  const fotos: Blob[] = [];
  for (let f = 0; f < anzahl; f++) {
    const leinwand = new OffscreenCanvas(800, 600);
    const ctx = leinwand.getContext("2d") as OffscreenCanvasRenderingContext2D;
    let x = f * 7919 + 1;
    for (let i = 0; i < 1500; i++) {
      x = (x * 48271) % 2147483647;
      ctx.fillStyle = `hsl(${x % 360} 60% ${30 + (x % 50)}%)`;
      ctx.fillRect(x % 800, (x >> 8) % 600, 8 + (x % 60), 8 + ((x >> 4) % 40));
    }
    fotos.push(await leinwand.convertToBlob({ type: "image/jpeg", quality: 0.85 }));
  }
  return fotos;
}

async function inTeilen<T>(
  tabelle: { bulkAdd(l: T[]): Promise<unknown> },
  n: number,
  f: (i: number) => T,
) {
  for (let start = 0; start < n; start += STUECK) {
    const teil = Array.from({ length: Math.min(STUECK, n - start) }, (_, k) => f(start + k));
    await tabelle.bulkAdd(teil);
  }
}

/** Fills the (empty) database `name`; returns the average photo size in bytes. */
export async function datenbestandFuellen(name: string, z: Umfang): Promise<number> {
  const d: NorveltaDB = datenbankErstellen(name);
  await d.open();
  const jetzt = Date.now();
  const alt = new Date(jetzt - 400 * TAG);
  await d.sections.bulkAdd(
    Array.from({ length: z.sektionen }, (_, i) => ({
      name: "Sektion " + i,
      farbe: "#fbbf24",
      createdAt: alt,
    })),
  );
  const fotos = z.fotos > 0 ? await fotosMalen(Math.min(20, z.fotos)) : [];
  // Stored as the program stores photos: their bytes inside the record.
  const inhalte = await Promise.all(fotos.map(dateiinhaltAus));
  await inTeilen(d.articles, z.artikel, (i) => ({
    artikelnummer: `B-${i}`,
    name: `Artikel ${i} Ø 20 mm`,
    sectionId: (i % z.sektionen) + 1,
    menge: 100,
    einheit: "Stück",
    mindestbestand: 5,
    lagerort: `Halle 1 · Regal ${i % 200}`,
    ekPreis: 3.5,
    vkPreis: 4.73,
    lieferant: "Lieferant " + (i % 30),
    gewicht: null,
    masse: "",
    bild: i < z.fotos ? inhalte[i % inhalte.length] : null,
    notiz: "",
    preisHistorie: [{ datum: alt.toISOString(), ekPreis: 3.5 }],
    createdAt: alt,
    updatedAt: new Date(jetzt - (i % 300) * TAG),
  }));
  await inTeilen<Omit<Bewegung, "id">>(d.movements, z.bewegungen, (i) => ({
    articleId: (i % z.artikel) + 1,
    label: `B-${i % z.artikel} · Artikel ${i % z.artikel}`,
    einheit: "Stück",
    delta: -1,
    neuerBestand: 100,
    typ: "entnahme",
    notiz: "",
    von: "Erika Muster",
    createdAt: new Date(jetzt - Math.floor((i / z.bewegungen) * 400 * TAG)),
  }));
  await inTeilen<Omit<Inventur, "id">>(d.inventuren, z.inventuren, (i) => ({
    startedAt: new Date(jetzt - (i + 1) * 7 * TAG),
    finishedAt: new Date(jetzt - (i + 1) * 7 * TAG + 3_600_000),
    positionen: Array.from({ length: z.positionen }, (_, k) => ({
      artikelnummer: `B-${k}`,
      name: `Artikel ${k} Ø 20 mm`,
      einheit: "Stück",
      soll: 100,
      ist: k % 100 === 0 ? 99 : 100,
      diff: k % 100 === 0 ? -1 : 0,
      wertdiff: k % 100 === 0 ? -3.5 : 0,
    })),
    differenzen: Math.ceil(z.positionen / 100),
    wertdifferenz: -3.5 * Math.ceil(z.positionen / 100),
  }));
  await inTeilen<Omit<Auftrag, "id">>(d.auftraege, z.auftraege, (i) => ({
    nummer: `A-2026-${String(i + 1).padStart(3, "0")}`,
    kunde: "Kunde " + (i % 200),
    status: "abgeschlossen",
    positionen: [
      { articleId: (i % z.artikel) + 1, label: "x", einheit: "Stück", menge: 2, vkPreis: 4.73 },
    ],
    notiz: "",
    createdAt: new Date(jetzt - (i % 300) * TAG),
    updatedAt: new Date(jetzt - (i % 300) * TAG),
    gebuchtAt: new Date(jetzt - (i % 300) * TAG),
    abgeschlossenAt: new Date(jetzt - (i % 300) * TAG),
  }));
  await inTeilen<Omit<Werkzeug, "id">>(d.werkzeuge, z.werkzeuge, (i) => ({
    name: "Werkzeug " + i,
    inventarnummer: "WZ-" + i,
    kategorie: "Sonstiges",
    status: "verfuegbar",
    anWen: "",
    ausgegebenAt: null,
    zurueckErwartetAt: null,
    notiz: "",
    createdAt: alt,
    updatedAt: alt,
  }));
  await inTeilen<Omit<Verleih, "id">>(d.verleihe, z.verleihe, (i) => ({
    werkzeugId: (i % Math.max(1, z.werkzeuge)) + 1,
    werkzeugName: "Werkzeug " + (i % Math.max(1, z.werkzeuge)),
    anWen: "Baustelle " + (i % 50),
    ausgegebenAt: new Date(jetzt - (i % 400) * TAG),
    zurueckErwartetAt: new Date(jetzt - (i % 400) * TAG + 7 * TAG),
    zurueckgegebenAt: new Date(jetzt - (i % 400) * TAG + 5 * TAG),
    ausgegebenVon: "Erika Muster",
    notiz: "",
  }));
  d.close();
  return fotos.length ? fotos.reduce((s, f) => s + f.size, 0) / fotos.length : 0;
}

// Runs inside the served page: the real booking path against a large data set.
import { bucheBestand } from "@/store/bestand";
import { datenbankErstellen, datenbankVerwenden } from "@/store/db";
import { anfrage, fertig } from "./idb-roh";

const TAG = 86_400_000;

async function fuellen(name: string, artikel: number, bewegungen: number): Promise<void> {
  const d = datenbankErstellen(name);
  await d.open();
  const jetzt = Date.now();
  const liste = Array.from({ length: artikel }, (_, i) => ({
    artikelnummer: `B-${i}`,
    name: `Artikel ${i}`,
    sectionId: 1,
    menge: 1000,
    einheit: "Stück",
    mindestbestand: 5,
    lagerort: "",
    ekPreis: 1,
    vkPreis: 2,
    lieferant: "",
    gewicht: null,
    masse: "",
    bild: null,
    notiz: "",
    preisHistorie: [],
    createdAt: new Date(jetzt),
    updatedAt: new Date(jetzt),
  }));
  await d.articles.bulkAdd(liste);
  const block = 20_000;
  for (let start = 0; start < bewegungen; start += block) {
    await d.movements.bulkAdd(
      Array.from({ length: Math.min(block, bewegungen - start) }, (_, j) => {
        const i = start + j;
        return {
          articleId: (i % artikel) + 1,
          label: `B-${i % artikel} · Artikel`,
          einheit: "Stück",
          delta: -1,
          neuerBestand: 999,
          typ: "entnahme" as const,
          notiz: "",
          von: "",
          createdAt: new Date(jetzt - (i / bewegungen) * 365 * TAG),
        };
      }),
    );
  }
  d.close();
}

async function bucheDexie(name: string, anzahl: number, artikel: number): Promise<number> {
  const d = datenbankErstellen(name);
  datenbankVerwenden(d);
  await d.open();
  const t0 = performance.now();
  for (let i = 0; i < anzahl; i++) await bucheBestand((i % artikel) + 1, -1, "entnahme", "bench");
  const dauer = performance.now() - t0;
  d.close();
  return dauer;
}

async function bucheRoh(name: string, anzahl: number, artikel: number): Promise<number> {
  const idb = await anfrage(indexedDB.open(name));
  const t0 = performance.now();
  for (let i = 0; i < anzahl; i++) {
    const tx = idb.transaction(["articles", "movements"], "readwrite");
    const artikelTabelle = tx.objectStore("articles");
    const id = (i % artikel) + 1;
    const a = await anfrage(artikelTabelle.get(id));
    const neu = Math.max(0, a.menge - 1);
    artikelTabelle.put({ ...a, menge: neu, updatedAt: new Date() });
    tx.objectStore("movements").add({
      articleId: id,
      label: a.artikelnummer + " · " + a.name,
      einheit: a.einheit,
      delta: neu - a.menge,
      neuerBestand: neu,
      typ: "entnahme",
      notiz: "bench",
      von: "",
      createdAt: new Date(),
    });
    await fertig(tx);
  }
  const dauer = performance.now() - t0;
  idb.close();
  return dauer;
}

async function heuteZaehlen(name: string): Promise<{ dauer: number; anzahl: number }> {
  const t0 = performance.now();
  const d = datenbankErstellen(name);
  const mitternacht = new Date();
  mitternacht.setHours(0, 0, 0, 0);
  const anzahl = await d.movements.where("createdAt").aboveOrEqual(mitternacht).count();
  const dauer = performance.now() - t0;
  d.close();
  return { dauer, anzahl };
}

Object.assign(window, { benchBuchung: { fuellen, bucheDexie, bucheRoh, heuteZaehlen } });

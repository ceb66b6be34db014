// The dashboard's large data set, written raw into the demo database: the stock of the page
// benchmarks with its orders, tools and hall plan, and as many customers as asked for.
import { datenbankErstellen, DB_DEMO } from "@/store/db";
import type { Auftrag, Kunde, Werkzeug } from "@/basis/typen";
import { bestandFuellen } from "./bestand-fixture";
import { planMitRegalen } from "./plan-fixture";

const TAG = 86_400_000;

export async function fuellen(z: {
  artikel: number;
  bewegungen: number;
  auftraege: number;
  werkzeuge: number;
  regale: number;
  kunden?: number;
}): Promise<void> {
  const d = datenbankErstellen(DB_DEMO);
  await d.open();
  await bestandFuellen(d, {
    artikel: z.artikel,
    orte: z.regale,
    bewegungen: z.bewegungen,
    tage: 400,
  });
  const jetzt = Date.now();
  const auftraege: Omit<Auftrag, "id">[] = Array.from({ length: z.auftraege }, (_, i) => ({
    nummer: `A-2026-${String(i + 1).padStart(3, "0")}`,
    kunde: "Kunde " + (i % 200),
    status: i % 10 === 0 ? "angebot" : "abgeschlossen",
    positionen: [
      { articleId: (i % z.artikel) + 1, label: "x", einheit: "Stück", menge: 2, vkPreis: 4.73 },
    ],
    notiz: "",
    createdAt: new Date(jetzt - (i % 300) * TAG),
    updatedAt: new Date(jetzt - (i % 300) * TAG),
    gebuchtAt: null,
    abgeschlossenAt: null,
  }));
  await d.auftraege.bulkAdd(auftraege);
  const werkzeuge: Omit<Werkzeug, "id">[] = Array.from({ length: z.werkzeuge }, (_, i) => ({
    name: "Werkzeug " + i,
    inventarnummer: "WZ-" + i,
    kategorie: "Sonstiges",
    status: i % 20 === 0 ? "verliehen" : "verfuegbar",
    anWen: i % 20 === 0 ? "Baustelle" : "",
    ausgegebenAt: i % 20 === 0 ? new Date(jetzt - 10 * TAG) : null,
    zurueckErwartetAt: i % 20 === 0 ? new Date(jetzt - (i % 40) * TAG) : null,
    notiz: "",
    createdAt: new Date(jetzt - 200 * TAG),
    updatedAt: new Date(jetzt - 200 * TAG),
  }));
  await d.werkzeuge.bulkAdd(werkzeuge);
  const kunden: Omit<Kunde, "id">[] = Array.from({ length: z.kunden ?? 0 }, (_, i) => ({
    name: "Kunde " + i,
    ansprechpartner: "Frau Muster",
    telefon: "0711 " + (100000 + i),
    email: `kunde${i}@beispiel.example`,
    adresse: `Hauptstraße ${i % 200}, 70173 Stuttgart`,
    notiz: "",
    createdAt: new Date(jetzt - 300 * TAG),
  }));
  await d.kunden.bulkAdd(kunden);
  await d.meta.put({ key: "lagerplan", wert: planMitRegalen(z.regale) });
  d.close();
}

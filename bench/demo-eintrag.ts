// Browser entry of the demo benchmark: fills of fresh databases and an order round trip, timed.
import { auftragBuchen, auftragStornieren } from "@/store/auftraege";
import { datenbankErstellen, datenbankVerwenden, type NorveltaDB } from "@/store/db";
import { demoFuellen } from "@/store/demo";

async function anzahlen(d: NorveltaDB) {
  return {
    sections: await d.sections.count(),
    articles: await d.articles.count(),
    movements: await d.movements.count(),
    kunden: await d.kunden.count(),
    auftraege: await d.auftraege.count(),
    werkzeuge: await d.werkzeuge.count(),
    verleihe: await d.verleihe.count(),
  };
}

async function frisch(name: string): Promise<NorveltaDB> {
  const d = datenbankErstellen(name);
  datenbankVerwenden(d);
  await d.open();
  return d;
}

export async function messen(name: string) {
  const d = await frisch(name);
  let t = performance.now();
  await demoFuellen();
  const fuellenMs = performance.now() - t;
  const anzahl = await anzahlen(d);

  const offen = await d.auftraege.where("status").equals("offen").first();
  t = performance.now();
  await auftragBuchen(offen!.id);
  const buchenMs = performance.now() - t;
  t = performance.now();
  await auftragStornieren(offen!.id);
  const stornoMs = performance.now() - t;
  const nachStorno = await anzahlen(d);
  d.close();

  // Two fills at once in one database: the transaction keeps them apart.
  const z = await frisch(`${name}-zwei`);
  t = performance.now();
  await Promise.all([demoFuellen(), demoFuellen()]);
  const zweiMs = performance.now() - t;
  const zweiAnzahl = await anzahlen(z);
  z.close();
  return { fuellenMs, anzahl, buchenMs, stornoMs, nachStorno, zweiMs, zweiAnzahl };
}

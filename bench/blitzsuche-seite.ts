// Runs inside a served page: the data set of the quick search, evaluation and operator
// benchmarks, and bookings through the real store code.
import { bucheBestand } from "@/store/bestand";
import { datenbankErstellen, datenbankVerwenden, DB_DEMO } from "@/store/db";
import type { WerkzeugStatus } from "@/basis/typen";
import { fuellen as auftraegeFuellen, type Mengen } from "./auftraege-seite";

const TAG = 86_400_000;
const STATUS: WerkzeugStatus[] = ["verfuegbar", "verliehen", "wartung", "defekt"];

/** Articles, movements, orders and customers as the orders benchmark has them, plus tools. */
async function fuellen(z: Mengen & { werkzeuge: number }): Promise<void> {
  await auftraegeFuellen(z);
  const d = datenbankErstellen(DB_DEMO);
  await d.open();
  // The evaluation counts completed orders by their completion time.
  await d.auftraege
    .where("status")
    .equals("abgeschlossen")
    .modify((a) => {
      a.abgeschlossenAt = new Date(a.createdAt.getTime() + TAG);
    });
  const jetzt = Date.now();
  await d.werkzeuge.bulkAdd(
    Array.from({ length: z.werkzeuge }, (_, i) => ({
      name: `${["Bohrhammer", "Leiter", "Winkelschleifer", "Laser"][i % 4]} ${i}`,
      inventarnummer: i % 10 === 0 ? "" : `W-${String(i).padStart(4, "0")}`,
      kategorie: "Sonstiges",
      status: STATUS[i % 4],
      anWen: "",
      ausgegebenAt: null,
      zurueckErwartetAt: null,
      notiz: "",
      createdAt: new Date(jetzt - i * TAG),
      updatedAt: new Date(jetzt - i * TAG),
    })),
  );
  d.close();
}

/** `anzahl` withdrawals of one piece on different articles; gives the time in ms. */
async function buchen(anzahl: number, artikel: number): Promise<number> {
  const d = datenbankErstellen(DB_DEMO);
  datenbankVerwenden(d);
  await d.open();
  const t0 = performance.now();
  for (let i = 0; i < anzahl; i++) {
    await bucheBestand(((i * 37) % artikel) + 1, -1, "entnahme", "bench");
  }
  const dauer = performance.now() - t0;
  d.close();
  return dauer;
}

Object.assign(window, { benchSuche: { fuellen, buchen } });

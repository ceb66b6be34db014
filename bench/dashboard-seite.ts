// Runs inside the served dashboard page: a large data set, the recommendations engine and the
// path from a committed booking to the repainted key figures.
import { berechneEmpfehlungen } from "@/analysis/empfehlungen";
import { artikelAbonnieren } from "@/store/artikelCache";
import { bucheBestand } from "@/store/bestand";
import { bewegungsfensterAbonnieren } from "@/store/bewegungsfenster";
import { datenbankErstellen, datenbankVerwenden, DB_DEMO } from "@/store/db";
import { fuellen } from "./dashboard-bestand";
import { anfrage, oeffnen } from "./idb-roh";

const TAG = 86_400_000;

async function empfehlungenMessen(): Promise<{ dauer: number; anzahl: number }> {
  datenbankVerwenden(datenbankErstellen(DB_DEMO));
  const t0 = performance.now();
  const liste = await berechneEmpfehlungen();
  return { dauer: performance.now() - t0, anzahl: liste.length };
}

/**
 * Repeated runs as on the open dashboard: the articles and recent movements stay held in
 * memory, and each run follows one booked withdrawal.
 */
async function empfehlungenWiederholtMessen(
  runden: number,
): Promise<{ erste: number; dauern: number[]; gleich: boolean }> {
  const d = datenbankErstellen(DB_DEMO);
  datenbankVerwenden(d);
  const weg = [artikelAbonnieren(d, () => {}), bewegungsfensterAbonnieren(d, () => {})];
  try {
    let t0 = performance.now();
    await berechneEmpfehlungen();
    const erste = performance.now() - t0;
    const dauern: number[] = [];
    let liste: unknown = null;
    for (let r = 0; r < runden; r++) {
      await bucheBestand(2 + r, -1, "entnahme", "bench");
      t0 = performance.now();
      liste = await berechneEmpfehlungen();
      dauern.push(performance.now() - t0);
    }
    // The same hints as a run that reads everything afresh.
    datenbankVerwenden(datenbankErstellen(DB_DEMO));
    const frisch = await berechneEmpfehlungen();
    return { erste, dauern, gleich: JSON.stringify(frisch) === JSON.stringify(liste) };
  } finally {
    weg.forEach((w) => w());
  }
}

/**
 * What the browser alone takes to hand over what the engine's cold run reads: all articles and
 * the window of movements in the same eight `createdAt` slices the page requests at once, read
 * with the bare IndexedDB interface and nothing done with the records. The cold run cannot be
 * shorter than this.
 */
async function fensterRohMessen(tage: number): Promise<{ dauer: number; anzahl: number }> {
  const idb = await oeffnen(DB_DEMO);
  try {
    const beginn = Date.now() - tage * TAG;
    const spanne = Date.now() - beginn;
    const grenze = (i: number) => new Date(beginn + Math.floor((spanne * i) / 8));
    const t0 = performance.now();
    const artikel = anfrage(idb.transaction("articles").objectStore("articles").getAll());
    const scheiben = await Promise.all(
      Array.from({ length: 8 }, (_, i) =>
        anfrage(
          idb
            .transaction("movements")
            .objectStore("movements")
            .index("createdAt")
            .getAll(
              i === 7
                ? IDBKeyRange.lowerBound(grenze(i))
                : IDBKeyRange.bound(grenze(i), grenze(i + 1), false, true),
            ),
        ),
      ),
    );
    const anzahl = scheiben.reduce((n, l) => n + l.length, 0);
    await artikel;
    return { dauer: performance.now() - t0, anzahl };
  } finally {
    idb.close();
  }
}

function kartenText(label: string): string {
  for (const a of document.querySelectorAll("a.card")) {
    if (a.textContent?.startsWith(label)) return a.textContent;
  }
  return "";
}

/** Books one withdrawal and waits for the painted "Bewegungen heute" figure to change. */
async function buchenBisBild(): Promise<{ dom: number; bild: number }> {
  datenbankVerwenden(datenbankErstellen(DB_DEMO));
  const vorher = kartenText("Bewegungen heute");
  await bucheBestand(1, -1, "entnahme", "bench");
  const t0 = performance.now();
  let dom = 0;
  await new Promise<void>((ok) => {
    const beobachter = new MutationObserver(() => {
      if (kartenText("Bewegungen heute") !== vorher) {
        dom = performance.now() - t0;
        beobachter.disconnect();
        ok();
      }
    });
    beobachter.observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
  return { dom, bild: performance.now() - t0 };
}

Object.assign(window, {
  benchDashboard: {
    fuellen,
    empfehlungenMessen,
    empfehlungenWiederholtMessen,
    buchenBisBild,
    fensterRohMessen,
  },
});

// Runs inside a served page: what the browser's IndexedDB alone takes for the bulk work of a
// restore and of "Alle Daten löschen", with nothing of the program around it. The records of
// a database are copied, untimed, into memory; then timed: all of them written into an empty
// database of the same stores and indexes in one read-write transaction, and the four tables
// that "Alle Daten löschen" empties cleared in one transaction.
import { anfrage, datenbankLoeschen, fertig, oeffnen } from "./idb-roh";

interface Tabelle {
  name: string;
  keyPath: string | string[] | null;
  autoIncrement: boolean;
  indizes: { name: string; keyPath: string | string[]; unique: boolean; multiEntry: boolean }[];
  werte: unknown[];
}

const ZIEL = "norvelta-bench-boden";
const GELEERT = ["sections", "articles", "movements", "inventuren"];

async function messen(
  quelle: string,
): Promise<{ datensaetze: number; schreiben: number; leeren: number; geleert: number }> {
  const q = await oeffnen(quelle);
  const tabellen: Tabelle[] = [];
  try {
    const tx = q.transaction([...q.objectStoreNames], "readonly");
    for (const name of q.objectStoreNames) {
      const s = tx.objectStore(name);
      const werte = await anfrage(s.getAll());
      tabellen.push({
        name,
        keyPath: s.keyPath,
        autoIncrement: s.autoIncrement,
        indizes: [...s.indexNames].map((i) => {
          const x = s.index(i);
          return { name: i, keyPath: x.keyPath, unique: x.unique, multiEntry: x.multiEntry };
        }),
        werte,
      });
    }
  } finally {
    q.close();
  }
  await datenbankLoeschen(ZIEL);
  const z = await oeffnen(ZIEL, (d) => {
    for (const t of tabellen) {
      const s = d.createObjectStore(t.name, {
        keyPath: t.keyPath ?? undefined,
        autoIncrement: t.autoIncrement,
      });
      for (const i of t.indizes)
        s.createIndex(i.name, i.keyPath, { unique: i.unique, multiEntry: i.multiEntry });
    }
  });
  try {
    let t0 = performance.now();
    const schreiben = z.transaction(
      tabellen.map((t) => t.name),
      "readwrite",
    );
    for (const t of tabellen) {
      const s = schreiben.objectStore(t.name);
      for (const w of t.werte) s.add(w);
    }
    await fertig(schreiben);
    const geschrieben = performance.now() - t0;
    const geleert = tabellen
      .filter((t) => GELEERT.includes(t.name))
      .reduce((n, t) => n + t.werte.length, 0);
    t0 = performance.now();
    const leeren = z.transaction(GELEERT, "readwrite");
    for (const name of GELEERT) leeren.objectStore(name).clear();
    await fertig(leeren);
    return {
      datensaetze: tabellen.reduce((n, t) => n + t.werte.length, 0),
      schreiben: geschrieben,
      leeren: performance.now() - t0,
      geleert,
    };
  } finally {
    z.close();
    await datenbankLoeschen(ZIEL);
  }
}

Object.assign(window, { benchBoden: { messen } });

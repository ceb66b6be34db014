// A restore in the desktop program cut short by the end of the whole program (every process at
// once, as a power cut of the program): after the restart every stored photo and document reads,
// the data set is the old one or the new one whole, and no file of a replaced record is left in
// the data folder. The program is killed when the progress line reaches its total, that is in the
// last writes and around the commit, a little later in each round.
import { readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { sicherungsArtikel, sicherungsZugang } from "./sicherungsdatei";
import { demoStarten } from "./wege";

const ARTIKEL = 116;
const DOKUMENTE = 40;
const BEWEGUNGEN = 15_000;
const FOTO_BYTES = 12_000;
const DOKU_BYTES = 30_000;
// One round each: the share of records the progress line names written, and the milliseconds
// from seeing it to the kill. Spread so that kills land before and after the commit.
const ABBRUECHE = [
  { ab: 0.8, ms: 0 },
  { ab: 0.95, ms: 0 },
  { ab: 0.95, ms: 60 },
  { ab: 0.95, ms: 150 },
];

let umgebung: Umgebung;
let p: Programm | undefined;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

/** Bytes that differ per backup and per file; a JPEG's marker in front. */
function bytes(stand: number, nr: number, laenge: number): Buffer {
  const b = Buffer.alloc(laenge);
  for (let i = 0; i < laenge; i++) b[i] = (i * 31 + nr * 7 + stand * 13) & 0xff;
  b[0] = 0xff;
  b[1] = 0xd8;
  return b;
}

/** What a backup of stand `stand` holds, as the check after the restart reads it. */
function erwartet(stand: number) {
  return {
    stand: `Stand ${stand}`,
    artikel: ARTIKEL,
    fotos: ARTIKEL,
    dokumente: DOKUMENTE,
    bewegungen: BEWEGUNGEN,
    bytes: ARTIKEL * FOTO_BYTES + DOKUMENTE * DOKU_BYTES,
  };
}

/** A backup file whose records all carry the mark of `stand`. */
function sicherung(stand: number): string {
  const t = "2026-12-01T08:00:00.000Z";
  const dataUrl = (typ: string, b: Buffer) => `data:${typ};base64,${b.toString("base64")}`;
  return JSON.stringify({
    app: "quandor",
    version: 5,
    exportedAt: t,
    sections: [{ id: 1, name: `Stand ${stand}`, farbe: "#fbbf24", createdAt: t }],
    articles: Array.from({ length: ARTIKEL }, (_, i) => ({
      ...sicherungsArtikel(i + 1, `S${stand}-${i}`, `Artikel ${i}`, t),
      bildDataUrl: dataUrl("image/jpeg", bytes(stand, i, FOTO_BYTES)),
    })),
    movements: Array.from({ length: BEWEGUNGEN }, (_, i) =>
      sicherungsZugang(i + 1, (i % ARTIKEL) + 1, `S${stand}-${i % ARTIKEL} · Artikel`, t),
    ),
    dokumente: Array.from({ length: DOKUMENTE }, (_, i) => ({
      id: i + 1,
      articleId: i + 1,
      name: `Datenblatt ${i}.pdf`,
      typ: "application/pdf",
      groesse: DOKU_BYTES,
      createdAt: t,
      blobDataUrl: dataUrl("application/pdf", bytes(stand, 1000 + i, DOKU_BYTES)),
    })),
  });
}

/** Reads every stored photo and document of the demo database in the page. */
function bestandPruefen(q: Programm) {
  return q.browser.execute(async () => {
    const offen = await new Promise<IDBDatabase>((ok, fehler) => {
      const r = indexedDB.open("norvelta-demo");
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fehler(r.error);
    });
    const anfrage = <T>(r: IDBRequest<T>) =>
      new Promise<T>((ok, fehler) => {
        r.onsuccess = () => ok(r.result);
        r.onerror = () => fehler(r.error);
      });
    const tx = offen.transaction(["sections", "articles", "dokumente", "movements"]);
    const [sektionen, artikel, dokumente, bewegungen] = await Promise.all([
      anfrage(tx.objectStore("sections").getAll()),
      anfrage(tx.objectStore("articles").getAll()),
      anfrage(tx.objectStore("dokumente").getAll()),
      anfrage(tx.objectStore("movements").count()),
    ]);
    offen.close();
    let fotos = 0;
    let bytes = 0;
    let blobs = 0;
    const unlesbar: string[] = [];
    const lesen = async (wert: unknown, wer: string) => {
      if (wert === null || wert === undefined) return;
      try {
        if (wert instanceof Blob) {
          blobs += 1;
          bytes += (await wert.arrayBuffer()).byteLength;
        } else {
          bytes += ((wert as { bytes: ArrayBuffer }).bytes as ArrayBuffer).byteLength;
        }
      } catch (e) {
        unlesbar.push(`${wer}: ${(e as Error).name}`);
      }
    };
    for (const a of artikel) {
      if (a.bild) fotos += 1;
      await lesen(a.bild, `Foto ${a.artikelnummer}`);
    }
    for (const d of dokumente) await lesen(d.blob, `Dokument ${d.name}`);
    return {
      stand: (sektionen[0]?.name as string | undefined) ?? null,
      artikel: artikel.length,
      fotos,
      dokumente: dokumente.length,
      bewegungen,
      bytes,
      blobs,
      unlesbar,
    };
  });
}

/** Files in WebKit's IndexedDB folders beside the databases themselves: those of Blob values. */
function blobDateien(ordner: string): number {
  let n = 0;
  for (const e of readdirSync(ordner, { withFileTypes: true, recursive: true })) {
    const pfad = join(e.parentPath, e.name);
    if (e.isFile() && pfad.includes("indexeddb") && !e.name.startsWith("IndexedDB.sqlite3")) {
      n += 1;
    }
  }
  return n;
}

describe("Wiederherstellung im Desktopprogramm", () => {
  it(
    "lässt nach einem Abbruch in den letzten Schreibvorgängen jede Datei lesbar und keine zurück",
    {
      timeout: 180_000,
    },
    async () => {
      p = await programmStarten(umgebung);
      await demoStarten(p, "/einstellungen");
      const runden: Record<string, unknown>[] = [];
      let vorher: ReturnType<typeof erwartet> | null = null;
      for (const [i, { ab, ms }] of ABBRUECHE.entries()) {
        const q: Programm = p;
        const stand = i + 1;
        const pfad = join(umgebung.wurzel, `sicherung-${stand}.json`);
        writeFileSync(pfad, sicherung(stand));
        await q.oeffnen("/einstellungen");
        const gewaehlt = (await q.browser.$('input[aria-label="Sicherungsdatei"]')).addValue(pfad);
        await q.dialogBeantworten({
          text: "Achtung: Die Wiederherstellung ERSETZT alle vorhandenen Daten (Sektionen, Artikel, Bewegungen, Inventuren). Fortfahren?",
        });
        await gewaehlt;
        // Asked as fast as the driver answers, reading only the line's own text (no layout), so
        // the page keeps its pace: the last batch and the commit take a fraction of a second.
        const ende = Date.now() + 60_000;
        let gesehen = "";
        while (!gesehen && Date.now() < ende) {
          gesehen = await q.browser.execute((anteil: number) => {
            for (const el of Array.from(document.querySelectorAll('[aria-live="polite"]'))) {
              const zeile = /Wiederherstellung: (\d+) von (\d+) Datensätzen/.exec(
                el.textContent ?? "",
              );
              if (zeile && Number(zeile[1]) >= anteil * Number(zeile[2])) return zeile[0];
            }
            const hinweis = document.querySelector('[role="status"]')?.textContent ?? "";
            return hinweis.includes("Sicherung erfolgreich wiederhergestellt.") ? hinweis : "";
          }, ab);
        }
        expect(gesehen, "Fortschritt oder Hinweis der Wiederherstellung").not.toBe("");
        await new Promise((weiter) => setTimeout(weiter, ms));
        await q.abwuergen();

        p = await programmStarten(umgebung);
        await p.bis(
          async () => (await p!.browser.getUrl()).startsWith("norvelta://"),
          "die erste Seite nach dem Neustart",
        );
        const nachher = await bestandPruefen(p);
        const { unlesbar, blobs, ...bestand } = nachher;
        // Whole either way: the new data set with all its files, or the one before it.
        const neu = erwartet(stand);
        const wiederhergestellt = bestand.stand === neu.stand;
        const gleich = (soll: ReturnType<typeof erwartet>) =>
          Object.entries(soll).every(([k, v]) => bestand[k as keyof typeof soll] === v);
        const ganz = wiederhergestellt
          ? gleich(neu)
          : vorher === null
            ? !String(bestand.stand).startsWith("Stand ")
            : gleich(vorher);
        if (wiederhergestellt) vorher = neu;
        runden.push({
          ab,
          ms,
          gesehen,
          wiederhergestellt,
          ganz,
          unlesbar: unlesbar.length,
          blobs,
          blobDateien: blobDateien(umgebung.env.XDG_DATA_HOME as string),
        });
      }
      // Every round is reported before any is judged, so one run shows how each kill ended.
      console.log(
        "Abbrüche der Wiederherstellung:\n" + runden.map((r) => JSON.stringify(r)).join("\n"),
      );
      for (const r of runden) {
        expect(r).toMatchObject({ ganz: true, unlesbar: 0, blobs: 0 });
      }
      // Nothing of the replaced records' files stays behind: there are no such files at all.
      expect(runden.map((r) => r.blobDateien)).toEqual(ABBRUECHE.map(() => 0));
    },
  );
});

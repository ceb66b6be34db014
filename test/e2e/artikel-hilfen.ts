// Demo identity and raw IndexedDB seeding for the article and journal pages.
import type { Browser, BrowserContext, Page } from "playwright-core";
import type { NeuerArtikel } from "@/store/bestand";
import { neuerArtikel } from "../unit/fixtures/artikel";
import { neueSeite } from "./browser";

export interface SaatArtikel {
  id: number;
  artikelnummer: string;
  name: string;
  sectionId: number;
  menge: number;
  einheit?: string;
  mindestbestand?: number | null;
  lagerort?: string;
  ekPreis?: number | null;
  vkPreis?: number | null;
  notiz?: string;
  lieferant?: string;
}

export interface SaatBewegung {
  articleId: number;
  label: string;
  delta: number;
  neuerBestand: number;
  typ: string;
  notiz?: string;
  von?: string;
  einheit?: string;
  /** ISO time. */
  createdAt: string;
}

export interface Saat {
  sektionen?: Array<{ id: number; name: string; farbe: string }>;
  artikel?: SaatArtikel[];
  bewegungen?: SaatBewegung[];
  /** Whole records, times as ISO text. */
  kunden?: Array<Record<string, unknown> & { id: number; createdAt?: string }>;
  auftraege?: Array<Record<string, unknown> & { id: number; createdAt: string }>;
  /** Meta values by key, as stored text. */
  meta?: Record<string, string>;
  /** Whole records, times as ISO text (or null). */
  werkzeuge?: Array<Record<string, unknown> & { id: number; name: string }>;
  verleihe?: Array<Record<string, unknown> & { werkzeugId: number; ausgegebenAt: string }>;
  inventuren?: Array<Record<string, unknown> & { finishedAt: string }>;
}

/** A page in demo mode; the marker keeps the frame from filling sample data. */
export async function demoSeite(
  browser: Browser,
): Promise<{ kontext: BrowserContext; seite: Page; fehler: string[] }> {
  const s = await neueSeite(browser);
  await s.kontext.addInitScript(() => {
    localStorage.setItem("norvelta.demo", "1");
    localStorage.setItem("norvelta.demoGefuellt", "1");
  });
  return s;
}

/**
 * Opens `pfad` once (which creates the database), writes the records raw, then reloads.
 * `datenbank` is the page's database: the demo one unless an account is active.
 */
export async function seeden(
  seite: Page,
  pfad: string,
  saat: Saat,
  datenbank = "norvelta-demo",
): Promise<void> {
  await seite.goto(pfad);
  await seite.locator("h1").first().waitFor();
  await seite.evaluate(
    async ({ s, leer, name }: { s: Saat; leer: NeuerArtikel; name: string }) => {
      const offen = await new Promise<IDBDatabase>((ok, fehler) => {
        const r = indexedDB.open(name);
        r.onsuccess = () => ok(r.result);
        r.onerror = () => fehler(r.error);
      });
      const jetzt = new Date();
      const tx = offen.transaction(
        [
          "sections",
          "articles",
          "movements",
          "kunden",
          "auftraege",
          "meta",
          "werkzeuge",
          "verleihe",
          "inventuren",
        ],
        "readwrite",
      );
      // Times travel as text; stored they are dates, as the store writes them.
      const zeiten = (r: Record<string, unknown>) => {
        const kopie: Record<string, unknown> = { ...r };
        for (const k of [
          "createdAt",
          "updatedAt",
          "ausgegebenAt",
          "zurueckErwartetAt",
          "zurueckgegebenAt",
          "startedAt",
          "finishedAt",
        ]) {
          if (typeof kopie[k] === "string") kopie[k] = new Date(kopie[k] as string);
        }
        return kopie;
      };
      for (const w of s.werkzeuge ?? []) {
        tx.objectStore("werkzeuge").put(
          zeiten({
            inventarnummer: "",
            kategorie: "",
            status: "verfuegbar",
            anWen: "",
            ausgegebenAt: null,
            zurueckErwartetAt: null,
            notiz: "",
            createdAt: jetzt,
            updatedAt: jetzt,
            ...w,
          }),
        );
      }
      for (const v of s.verleihe ?? []) {
        tx.objectStore("verleihe").add(
          zeiten({
            werkzeugName: "",
            anWen: "",
            zurueckErwartetAt: null,
            zurueckgegebenAt: null,
            ausgegebenVon: "",
            notiz: "",
            ...v,
          }),
        );
      }
      for (const i of s.inventuren ?? []) {
        tx.objectStore("inventuren").add(
          zeiten({
            startedAt: i.finishedAt,
            positionen: [],
            differenzen: 0,
            wertdifferenz: 0,
            ...i,
          }),
        );
      }
      for (const sek of s.sektionen ?? [])
        tx.objectStore("sections").put({ ...sek, createdAt: jetzt });
      for (const a of s.artikel ?? []) {
        tx.objectStore("articles").put({
          ...leer,
          preisHistorie: [],
          createdAt: jetzt,
          updatedAt: jetzt,
          ...a,
        });
      }
      for (const b of s.bewegungen ?? []) {
        tx.objectStore("movements").add({
          einheit: "Stück",
          notiz: "",
          von: "",
          ...b,
          createdAt: new Date(b.createdAt),
        });
      }
      for (const k of s.kunden ?? []) {
        tx.objectStore("kunden").put({
          ansprechpartner: "",
          telefon: "",
          email: "",
          adresse: "",
          notiz: "",
          ...k,
          createdAt: new Date(k.createdAt ?? jetzt),
        });
      }
      // Times given as text are stored as dates, as the pages write them; "kaputt" gives an
      // invalid date.
      const zeit = (t: unknown) => (typeof t === "string" ? new Date(t) : (t ?? null));
      for (const a of s.auftraege ?? []) {
        tx.objectStore("auftraege").put({
          kunde: "",
          positionen: [],
          notiz: "",
          ...a,
          gebuchtAt: zeit(a.gebuchtAt),
          abgeschlossenAt: zeit(a.abgeschlossenAt),
          createdAt: new Date(a.createdAt),
          updatedAt: new Date(a.createdAt),
        });
      }
      for (const [key, wert] of Object.entries(s.meta ?? {}))
        tx.objectStore("meta").put({ key, wert });
      await new Promise<void>((ok, fehler) => {
        tx.oncomplete = () => ok();
        tx.onerror = () => fehler(tx.error);
      });
      offen.close();
    },
    { s: saat, leer: neuerArtikel(), name: datenbank },
  );
  await seite.reload();
  await seite.locator("h1").first().waitFor();
}

/** All records of one store of the demo database, or of `datenbank`. */
export function tabelleLesen<T>(
  seite: Page,
  name: string,
  datenbank = "norvelta-demo",
): Promise<T[]> {
  return seite.evaluate(
    async ([tabelle, db]: string[]) => {
      const offen = await new Promise<IDBDatabase>((ok, fehler) => {
        const r = indexedDB.open(db);
        r.onsuccess = () => ok(r.result);
        r.onerror = () => fehler(r.error);
      });
      const alle = await new Promise<unknown[]>((ok, fehler) => {
        const r = offen.transaction(tabelle).objectStore(tabelle).getAll();
        r.onsuccess = () => ok(r.result);
        r.onerror = () => fehler(r.error);
      });
      offen.close();
      return alle;
    },
    [name, datenbank],
  ) as Promise<T[]>;
}

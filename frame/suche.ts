// The result list of the quick search palette: quick actions, records and pages for one query.
// Pure; the palette passes the tables it reads while open and the switched-off modules.
import {
  ClipboardList,
  FileText,
  Package,
  Plus,
  ScanLine,
  Users,
  Wrench,
  type LucideIcon,
} from "lucide-react";
import { auftragStatusLabel, werkzeugStatusLabel } from "@/basis/labels";
import type { ArtikelEintrag, Auftrag, Kunde, Werkzeug } from "@/basis/typen";
import { modulAktiv, type ModulKey } from "./module";
import { navEintraege } from "./navigation";

/** The window event that opens the palette; the navigation's search buttons send it. */
export const sucheEreignis = "norvelta:suche";

export interface SchnellAktion {
  key: string;
  label: string;
  modul: ModulKey;
  ziel: string;
  icon: LucideIcon;
  worte: readonly string[];
}

export const schnellAktionen: readonly SchnellAktion[] = [
  {
    key: "neu-artikel",
    label: "Neuer Artikel",
    modul: "artikel",
    ziel: "/artikel?neu=1",
    icon: Plus,
    worte: ["anlegen", "neu"],
  },
  {
    key: "neu-auftrag",
    label: "Neuer Auftrag / Angebot",
    modul: "auftraege",
    ziel: "/auftraege?neu=1",
    icon: Plus,
    worte: ["anlegen", "neu", "angebot"],
  },
  {
    key: "neu-kunde",
    label: "Neuer Kunde",
    modul: "kunden",
    ziel: "/kunden?neu=1",
    icon: Plus,
    worte: ["anlegen", "neu"],
  },
  {
    key: "neu-werkzeug",
    label: "Neues Werkzeug",
    modul: "werkzeuge",
    ziel: "/werkzeuge?neu=1",
    icon: Plus,
    worte: ["anlegen", "neu"],
  },
  {
    key: "scan",
    label: "Werkzeug scannen",
    modul: "werkzeuge",
    ziel: "/werkzeuge?scan=1",
    icon: ScanLine,
    worte: ["scannen", "qr", "barcode", "ausgeben"],
  },
  {
    key: "inventur",
    label: "Inventur starten",
    modul: "inventur",
    ziel: "/inventur",
    icon: ClipboardList,
    worte: ["zählen", "zaehlen"],
  },
];

export interface SprungZiel {
  key: ModulKey;
  label: string;
  ziel: string;
  icon: LucideIcon;
}

/** The navigation's pages but the settings (the operator's page is not among them anyway). */
export const sprungZiele: readonly SprungZiel[] = navEintraege
  .filter((e) => e.pfad !== "/einstellungen")
  .map((e) => ({
    key: e.pfad.slice(1) as ModulKey,
    label: e.label,
    ziel: e.pfad,
    icon: e.icon,
  }));

export interface SuchTreffer {
  /** Unique within the list: "akt-", "a-", "o-", "k-", "w-" or "s-" and the record's key. */
  key: string;
  gruppe: string;
  titel: string;
  sub: string;
  href: string;
  icon: LucideIcon;
}

/** The tables as far as they have answered; a table not yet read counts as empty. */
export interface SuchDaten {
  artikel?: readonly ArtikelEintrag[];
  auftraege?: readonly Auftrag[];
  kunden?: readonly Kunde[];
  werkzeuge?: readonly Werkzeug[];
}

const PRO_GRUPPE = 5;

// Restored or synced records may lack a field or hold another type: read everything as text.
function text(wert: unknown): string {
  return String(wert ?? "");
}

// The lower-cased search fields of each record, joined by a line break, which a query typed
// into the one-line field cannot contain. Held per record object and per table snapshot: a
// keystroke scans prepared texts only, and after a booking, which replaces one article in a new
// snapshot, only that article is lower-cased again.
const textProDatensatz = new WeakMap<object, string>();
const texteProListe = new WeakMap<readonly object[], string[]>();

function suchTexte(liste: readonly object[], felder: readonly string[]): string[] {
  let texte = texteProListe.get(liste);
  if (!texte) {
    texte = liste.map((d) => {
      let t = textProDatensatz.get(d);
      if (t === undefined) {
        const r = d as Record<string, unknown>;
        t = felder.map((f) => text(r[f]).toLowerCase()).join("\n");
        textProDatensatz.set(d, t);
      }
      return t;
    });
    texteProListe.set(liste, texte);
  }
  return texte;
}

const FELDER = {
  artikel: ["name", "artikelnummer"],
  auftraege: ["nummer", "kunde"],
  kunden: ["name", "ansprechpartner", "email"],
  werkzeuge: ["name", "inventarnummer"],
} as const;

/** Prepares the search texts of every table, so the first keystroke only scans. */
export function suchTexteVorbereiten(daten: SuchDaten): void {
  for (const key of Object.keys(FELDER) as (keyof SuchDaten)[]) {
    const liste = daten[key];
    if (liste) suchTexte(liste, FELDER[key]);
  }
}

/** The first `PRO_GRUPPE` records, in the given order, one of whose fields contains `q`. */
function erste<T extends object>(
  liste: readonly T[] | undefined,
  felder: readonly string[],
  q: string,
): T[] {
  const treffer: T[] = [];
  if (!liste) return treffer;
  const texte = suchTexte(liste, felder);
  for (let i = 0; i < texte.length && treffer.length < PRO_GRUPPE; i++) {
    if (texte[i].includes(q)) treffer.push(liste[i]);
  }
  return treffer;
}

function statusText(labels: Readonly<Record<string, string>>, status: unknown): string {
  const s = text(status);
  return Object.hasOwn(labels, s) ? labels[s] : s;
}

const ziel = (pfad: string, q: string) => `${pfad}?q=${encodeURIComponent(q)}`;

/** The list for `query`: actions, then (with a query) records, then pages, each group in order. */
export function trefferListe(
  query: string,
  daten: SuchDaten,
  aus: readonly unknown[],
): SuchTreffer[] {
  const q = query.trim().toLowerCase();
  const an = (modul: string) => modulAktiv(modul, aus);
  const liste: SuchTreffer[] = [];

  for (const a of schnellAktionen) {
    if (!an(a.modul)) continue;
    const passt =
      !q ||
      a.label.toLowerCase().includes(q) ||
      a.worte.some((w) => w.includes(q) || q.includes(w));
    if (passt) {
      liste.push({
        key: "akt-" + a.key,
        gruppe: "Aktionen",
        titel: a.label,
        sub: "Ausführen",
        href: a.ziel,
        icon: a.icon,
      });
    }
  }

  if (q) {
    // Articles are a core module: searched whatever the switches say.
    for (const a of erste(daten.artikel, FELDER.artikel, q)) {
      const nummer = text(a.artikelnummer);
      liste.push({
        key: `a-${a.id}`,
        gruppe: "Artikel",
        titel: text(a.name),
        sub: `${nummer} · Bestand ${text(a.menge)} ${text(a.einheit)}`,
        href: ziel("/artikel", nummer),
        icon: Package,
      });
    }
    if (an("auftraege")) {
      for (const o of erste(daten.auftraege, FELDER.auftraege, q)) {
        const nummer = text(o.nummer);
        const kunde = text(o.kunde);
        liste.push({
          key: `o-${o.id}`,
          gruppe: "Aufträge",
          titel: kunde ? `${nummer} · ${kunde}` : nummer,
          sub: statusText(auftragStatusLabel, o.status),
          href: ziel("/auftraege", nummer),
          icon: FileText,
        });
      }
    }
    if (an("kunden")) {
      for (const k of erste(daten.kunden, FELDER.kunden, q)) {
        const name = text(k.name);
        const kontakt = [text(k.ansprechpartner), text(k.telefon)].filter(Boolean).join(" · ");
        liste.push({
          key: `k-${k.id}`,
          gruppe: "Kunden",
          titel: name,
          sub: kontakt || "Kunde",
          href: ziel("/kunden", name),
          icon: Users,
        });
      }
    }
    if (an("werkzeuge")) {
      for (const w of erste(daten.werkzeuge, FELDER.werkzeuge, q)) {
        const name = text(w.name);
        const nummer = text(w.inventarnummer);
        liste.push({
          key: `w-${w.id}`,
          gruppe: "Werkzeuge",
          titel: name,
          sub: `${nummer || "—"} · ${statusText(werkzeugStatusLabel, w.status)}`,
          href: ziel("/werkzeuge", nummer || name),
          icon: Wrench,
        });
      }
    }
  }

  for (const s of sprungZiele) {
    if (!an(s.key)) continue;
    if (!q || s.label.toLowerCase().includes(q) || s.key.includes(q)) {
      liste.push({
        key: "s-" + s.key,
        gruppe: "Springe zu",
        titel: s.label,
        sub: "Seite öffnen",
        href: s.ziel,
        icon: s.icon,
      });
    }
  }
  return liste;
}

/**
 * The key that opens the palette as the platform names it: the command key on Apple's systems,
 * Ctrl ("Strg" on German keyboards) everywhere else. `plattform` is what the browser reports
 * (`navigator.userAgentData.platform` where it exists, else `navigator.platform`).
 */
export function suchTaste(plattform: string): { kurz: string; lang: string } {
  return /^(mac|iphone|ipad|ipod)/i.test(plattform.trim())
    ? { kurz: "⌘K", lang: "⌘ + K" }
    : { kurz: "Strg+K", lang: "Strg + K" };
}

/** The platform name the browser reports; empty where there is no browser. */
export function browserPlattform(): string {
  if (typeof navigator === "undefined") return "";
  const daten = (navigator as Navigator & { userAgentData?: { platform?: string } }).userAgentData;
  return daten?.platform || navigator.platform || "";
}

// The sample data set of demo mode and of the dashboard's welcome card: plastic pipes and sheets,
// steel bars, screws, with two months of history, orders, a plan and lent tools.
import { artikelAnlegen, bucheBestand, sektionFuerName, runde3 } from "./bestand";
import { db } from "./db";
import { artikelLabel } from "@/basis/labels";
import { getMeta, setMeta } from "./meta";
import type {
  Artikel,
  Auftrag,
  AuftragPosition,
  AuftragStatus,
  Kunde,
  Verleih,
  Werkzeug,
} from "@/basis/typen";

const TAG = 86_400_000;

export const DEMO_SEKTIONEN = ["Rohre", "Platten", "Eisen & Stahl", "Schrauben & Kleinteile"];

export interface DemoArtikel {
  artikelnummer: string;
  name: string;
  /** Index into DEMO_SEKTIONEN. */
  sektion: number;
  /** Stock before the current bookings. */
  bestand: number;
  einheit: string;
  mindestbestand: number;
  lagerort: string;
  ekPreis: number;
  /** ekPreis × 1.35 rounded to cents, halves up. */
  vkPreis: number;
  notiz: string;
  /** Number of back-dated withdrawals and the quantity of each. */
  n: number;
  q: number;
}

function a(
  artikelnummer: string,
  name: string,
  sektion: number,
  bestand: number,
  einheit: string,
  mindestbestand: number,
  lagerort: string,
  ekPreis: number,
  vkPreis: number,
  notiz: string,
  n: number,
  q: number,
): DemoArtikel {
  return {
    artikelnummer,
    name,
    sektion,
    bestand,
    einheit,
    mindestbestand,
    lagerort,
    ekPreis,
    vkPreis,
    notiz,
    n,
    q,
  };
}

// prettier-ignore
export const DEMO_ARTIKEL: readonly DemoArtikel[] = [
  a("R-1001", "PVC-U Rohr DN 50", 0, 42, "m", 15, "Halle 1 · Regal A2", 4.9, 6.62, "", 45, 2),
  a("R-1002", "PVC-U Rohr DN 110", 0, 12, "m", 20, "Halle 1 · Regal A3", 9.8, 13.23, "Nachbestellen bei Kunststoff-Nord", 0, 0),
  a("R-1003", "PE-HD Rohr d63", 0, 60, "m", 25, "Halle 1 · Regal A4", 3.6, 4.86, "", 18, 3),
  a("R-1004", "PP Rohr DN 75", 0, 28, "m", 10, "Halle 1 · Regal A5", 6.2, 8.37, "", 0, 0),
  a("P-2001", "PE-HD Platte 10 mm (2×1 m)", 1, 14, "Platte", 5, "Halle 2 · Fach B1", 68, 91.8, "", 30, 1),
  a("P-2002", "PP Platte 8 mm (2×1 m)", 1, 4, "Platte", 6, "Halle 2 · Fach B2", 54, 72.9, "", 0, 0),
  a("P-2003", "PVC Hartplatte 5 mm (2×1 m)", 1, 9, "Platte", 4, "Halle 2 · Fach B3", 47.5, 64.13, "", 8, 1),
  a("P-2004", "POM Platte 20 mm (1×1 m)", 1, 3, "Platte", 2, "Halle 2 · Fach B5", 189, 255.15, "Teuer – nur auf Bestellung", 0, 0),
  a("E-3001", "Flachstahl 40×5 mm (6 m)", 2, 25, "Stange", 8, "Außenlager · Gestell C1", 21, 28.35, "", 12, 2),
  a("E-3002", "Winkelstahl 50×50×5 mm (6 m)", 2, 12, "Stange", 5, "Außenlager · Gestell C2", 32, 43.2, "", 0, 0),
  a("E-3003", "Rundstahl Ø 20 mm (3 m)", 2, 7, "Stange", 10, "Außenlager · Gestell C3", 14.5, 19.58, "", 0, 0),
  a("K-4001", "Schrauben M8×40 VA (Pack à 100)", 3, 18, "Paket", 5, "Werkstatt · Schrank D1", 12.9, 17.42, "", 25, 1),
  a("K-4002", "Muttern M8 VA (Pack à 100)", 3, 11, "Paket", 5, "Werkstatt · Schrank D1", 7.4, 9.99, "", 0, 0),
  a("K-4003", "Kabelbinder 300 mm (Pack à 100)", 3, 3, "Paket", 4, "Werkstatt · Schrank D2", 5.9, 7.97, "", 0, 0),
];

export function demoLieferant(artikelnummer: string): string {
  if (artikelnummer.startsWith("E-")) return "Stahlhandel Elbkamp";
  if (artikelnummer.startsWith("K-")) return "Normteilkontor";
  return "Kunststoff-Nord GmbH";
}

/** Current bookings, made on every fill. */
export const DEMO_BUCHUNGEN = [
  { artikelnummer: "R-1001", delta: -6, typ: "entnahme", notiz: "Auftrag 26-118" },
  { artikelnummer: "P-2001", delta: -2, typ: "entnahme", notiz: "Auftrag 26-121" },
  { artikelnummer: "R-1003", delta: 20, typ: "zugang", notiz: "Lieferung Kunststoff-Nord" },
  { artikelnummer: "K-4001", delta: -1, typ: "entnahme", notiz: "Werkstatt" },
] as const;

const KELBRING = "Kelbring Sanitär GmbH";
const TIEDHOLM = "Tischlerei Tiedholm";

const DEMO_KUNDEN: readonly (Omit<Kunde, "id" | "createdAt"> & { tageZurueck: number })[] = [
  {
    name: KELBRING,
    ansprechpartner: "Hinnerk Kelbring",
    telefon: "0000 101010",
    email: "info@kelbring-sanitaer.example",
    adresse: "Hafenstraße 12, 00111 Beispielstadt",
    notiz: "Stammkunde, zahlt pünktlich",
    tageZurueck: 60,
  },
  {
    name: TIEDHOLM,
    ansprechpartner: "Wiebke Tiedholm",
    telefon: "0000 202020",
    email: "kontakt@tischlerei-tiedholm.example",
    adresse: "Am Sägewerk 3, 00222 Probedorf",
    notiz: "Holt meist freitags ab",
    tageZurueck: 30,
  },
];

interface DemoAuftrag {
  kunde: string;
  status: AuftragStatus;
  positionen: readonly (readonly [string, number])[];
  notiz: string;
  /** Days back of createdAt, gebuchtAt and abgeschlossenAt/updatedAt; null = not set. */
  erstellt: number;
  gebucht: number | null;
  abgeschlossen: number | null;
}

// prettier-ignore
const DEMO_AUFTRAEGE: readonly DemoAuftrag[] = [
  { kunde: KELBRING, status: "abgeschlossen", positionen: [["R-1001", 20], ["P-2001", 3]], notiz: "Sanierung Altbau", erstellt: 152, gebucht: 151, abgeschlossen: 150 },
  { kunde: TIEDHOLM, status: "abgeschlossen", positionen: [["P-2001", 6]], notiz: "Möbelserie Frühjahr", erstellt: 122, gebucht: 121, abgeschlossen: 120 },
  { kunde: KELBRING, status: "abgeschlossen", positionen: [["K-4001", 4], ["R-1001", 10]], notiz: "Neubau Süd", erstellt: 90, gebucht: 89, abgeschlossen: 88 },
  { kunde: TIEDHOLM, status: "abgeschlossen", positionen: [["P-2001", 5], ["K-4001", 1]], notiz: "Werkstattausbau", erstellt: 63, gebucht: 62, abgeschlossen: 61 },
  { kunde: KELBRING, status: "abgeschlossen", positionen: [["R-1001", 15]], notiz: "Baustelle Hafencity", erstellt: 36, gebucht: 35, abgeschlossen: 34 },
  { kunde: KELBRING, status: "abgeschlossen", positionen: [["R-1001", 12], ["K-4001", 2]], notiz: "Baustelle Hafenstraße", erstellt: 9, gebucht: 8, abgeschlossen: 7 },
  { kunde: TIEDHOLM, status: "offen", positionen: [["P-2001", 4], ["R-1001", 6]], notiz: "Abholung Freitag", erstellt: 1, gebucht: null, abgeschlossen: null },
  { kunde: KELBRING, status: "angebot", positionen: [["K-4001", 5], ["P-2001", 2]], notiz: "Angebot für Neubau Lindenweg", erstellt: 5, gebucht: null, abgeschlossen: null },
];

/** Section areas of the plan by the index of the section in DEMO_SEKTIONEN. */
export const DEMO_PLAN_FLAECHEN = [
  { x: 1, y: 1, w: 6, h: 4 },
  { x: 8, y: 1, w: 6, h: 4 },
  { x: 15, y: 1, w: 6, h: 3 },
  { x: 15, y: 7, w: 6, h: 4 },
] as const;

// prettier-ignore
export const DEMO_PLAN_REGALE = [
  { id: "d1", name: "Halle 1 · Regal A2", x: 1, y: 2, w: 2, h: 1 },
  { id: "d2", name: "Halle 1 · Regal A3", x: 4, y: 2, w: 2, h: 1 },
  { id: "d3", name: "Halle 1 · Regal A4", x: 1, y: 3, w: 2, h: 1 },
  { id: "d4", name: "Halle 1 · Regal A5", x: 4, y: 3, w: 2, h: 1 },
  { id: "d5", name: "Halle 2 · Fach B1", x: 8, y: 2, w: 2, h: 1 },
  { id: "d6", name: "Halle 2 · Fach B2", x: 11, y: 2, w: 2, h: 1 },
  { id: "d7", name: "Halle 2 · Fach B3", x: 8, y: 3, w: 2, h: 1 },
  { id: "d8", name: "Halle 2 · Fach B5", x: 11, y: 3, w: 2, h: 1 },
  { id: "d9", name: "Außenlager · Gestell C1", x: 15, y: 2, w: 2, h: 1 },
  { id: "d10", name: "Außenlager · Gestell C2", x: 18, y: 2, w: 2, h: 1 },
  { id: "d11", name: "Außenlager · Gestell C3", x: 15, y: 3, w: 2, h: 1 },
  { id: "d12", name: "Werkstatt · Schrank D1", x: 15, y: 8, w: 2, h: 1 },
  { id: "d13", name: "Werkstatt · Schrank D2", x: 18, y: 8, w: 2, h: 1 },
] as const;

export const DEMO_PLAN_TOR = { x: 10, y: 11 } as const;

/** JSON text of the version-2 plan, its areas keyed by the ids the sections got. */
export function demoPlanText(sektionIds: readonly number[]): string {
  const sektionen: Record<string, { x: number; y: number; w: number; h: number }> = {};
  DEMO_PLAN_FLAECHEN.forEach((f, i) => {
    sektionen[String(sektionIds[i])] = { ...f };
  });
  return JSON.stringify({
    version: 2,
    sektionen,
    regale: DEMO_PLAN_REGALE.map((r) => ({ ...r })),
    tor: { ...DEMO_PLAN_TOR },
  });
}

interface DemoWerkzeug {
  inventarnummer: string;
  name: string;
  kategorie: string;
  status?: Werkzeug["status"];
  anWen?: string;
  /** Days back of ausgegebenAt; negative days of zurueckErwartetAt lie ahead. */
  ausgegeben?: number;
  zurueckErwartet?: number;
  notiz?: string;
}

// prettier-ignore
const DEMO_WERKZEUGE: readonly DemoWerkzeug[] = [
  { inventarnummer: "WZ-001", name: "Akkuschrauber 18 V", kategorie: "Bohren & Schrauben", status: "verliehen", anWen: "Fenja Vierbrook", ausgegeben: 6, zurueckErwartet: 2 },
  { inventarnummer: "WZ-002", name: "Bohrhammer 800 W", kategorie: "Bohren & Schrauben", status: "verliehen", anWen: "Baustelle Hafenstraße", ausgegeben: 1, zurueckErwartet: -3 },
  { inventarnummer: "WZ-003", name: "Laser-Entfernungsmesser 50 m", kategorie: "Messen & Prüfen" },
  { inventarnummer: "WZ-004", name: "Winkelschleifer 125 mm", kategorie: "Schneiden & Trennen" },
  { inventarnummer: "WZ-005", name: "Schweißgerät MAG 200", kategorie: "Schweißen", status: "wartung", notiz: "Drahtvorschub klemmt – zur Reparatur" },
  { inventarnummer: "WZ-006", name: "Sackkarre 200 kg", kategorie: "Heben & Transport" },
  { inventarnummer: "WZ-007", name: "Alu-Stehleiter 8 Stufen", kategorie: "Leitern & Gerüste" },
];

interface DemoVerleih {
  /** Index into DEMO_WERKZEUGE. */
  werkzeug: number;
  anWen: string;
  ausgegeben: number;
  zurueckErwartet: number;
  zurueckgegeben: number | null;
  notiz: string;
}

// prettier-ignore
const DEMO_VERLEIHE: readonly DemoVerleih[] = [
  { werkzeug: 0, anWen: "Fenja Vierbrook", ausgegeben: 6, zurueckErwartet: 2, zurueckgegeben: null, notiz: "" },
  { werkzeug: 1, anWen: "Baustelle Hafenstraße", ausgegeben: 1, zurueckErwartet: -3, zurueckgegeben: null, notiz: "" },
  { werkzeug: 3, anWen: "Hauke Dorfholt", ausgegeben: 20, zurueckErwartet: 15, zurueckgegeben: 16, notiz: "Fliesen schneiden" },
];

/** Days back of the k-th of n back-dated withdrawals: from 55 days ago towards today. */
export function rueckTage(k: number, n: number): number {
  return 55 - Math.round((55 * k) / n);
}

async function artikelNachNummer(artikelnummer: string): Promise<Artikel | undefined> {
  return db.articles.where("artikelnummer").equals(artikelnummer).first();
}

async function artikelSchrittAusfuehren(sektionIds: readonly number[]): Promise<void> {
  for (const d of DEMO_ARTIKEL) {
    if (await artikelNachNummer(d.artikelnummer)) continue;
    const eroeffnung = d.bestand + d.n * d.q;
    const id = await artikelAnlegen({
      artikelnummer: d.artikelnummer,
      name: d.name,
      sectionId: sektionIds[d.sektion],
      menge: eroeffnung,
      einheit: d.einheit,
      mindestbestand: d.mindestbestand,
      lagerort: d.lagerort,
      ekPreis: d.ekPreis,
      vkPreis: d.vkPreis,
      lieferant: demoLieferant(d.artikelnummer),
      gewicht: null,
      masse: "",
      bild: null,
      notiz: d.notiz,
    });
    if (d.n === 0) continue;
    const jetzt = Date.now();
    const label = artikelLabel(d);
    await db.movements.bulkAdd(
      Array.from({ length: d.n }, (_, k) => ({
        articleId: id,
        label,
        einheit: d.einheit,
        delta: -d.q,
        neuerBestand: runde3(eroeffnung - (k + 1) * d.q),
        typ: "entnahme" as const,
        notiz: `Auftrag 26-${100 + 3 * k}`,
        von: "",
        createdAt: new Date(jetzt - rueckTage(k, d.n) * TAG),
      })),
    );
    await db.articles.update(id, { menge: d.bestand });
  }
}

async function auftraegeSchrittAusfuehren(): Promise<void> {
  const jahr = new Date().getFullYear();
  const jetzt = Date.now();
  const vor = (tage: number) => new Date(jetzt - tage * TAG);
  const artikel = new Map<string, Artikel | undefined>();
  for (const nummer of new Set(DEMO_AUFTRAEGE.flatMap((o) => o.positionen.map(([n]) => n)))) {
    artikel.set(nummer, await artikelNachNummer(nummer));
  }
  const auftraege: Omit<Auftrag, "id">[] = DEMO_AUFTRAEGE.map((o, i) => ({
    nummer: `A-${jahr}-${String(i + 1).padStart(3, "0")}`,
    kunde: o.kunde,
    status: o.status,
    positionen: o.positionen.flatMap(([nummer, menge]): AuftragPosition[] => {
      const art = artikel.get(nummer);
      if (!art) return [];
      return [
        {
          articleId: art.id,
          label: artikelLabel(art),
          einheit: art.einheit,
          menge,
          vkPreis: art.vkPreis,
        },
      ];
    }),
    notiz: o.notiz,
    createdAt: vor(o.erstellt),
    updatedAt: vor(o.abgeschlossen ?? o.erstellt),
    gebuchtAt: o.gebucht === null ? null : vor(o.gebucht),
    abgeschlossenAt: o.abgeschlossen === null ? null : vor(o.abgeschlossen),
  }));
  await db.auftraege.bulkAdd(auftraege);
}

async function werkzeugeSchrittAusfuehren(): Promise<void> {
  const jetzt = Date.now();
  const vor = (tage: number) => new Date(jetzt - tage * TAG);
  const werkzeuge: Omit<Werkzeug, "id">[] = DEMO_WERKZEUGE.map((w) => ({
    name: w.name,
    inventarnummer: w.inventarnummer,
    kategorie: w.kategorie,
    status: w.status ?? "verfuegbar",
    anWen: w.anWen ?? "",
    ausgegebenAt: w.ausgegeben === undefined ? null : vor(w.ausgegeben),
    zurueckErwartetAt: w.zurueckErwartet === undefined ? null : vor(w.zurueckErwartet),
    notiz: w.notiz ?? "",
    createdAt: vor(200),
    updatedAt: new Date(jetzt),
  }));
  const ids = await db.werkzeuge.bulkAdd(werkzeuge, { allKeys: true });
  const verleihe: Omit<Verleih, "id">[] = DEMO_VERLEIHE.map((v) => ({
    werkzeugId: ids[v.werkzeug],
    werkzeugName: DEMO_WERKZEUGE[v.werkzeug].name,
    anWen: v.anWen,
    ausgegebenAt: vor(v.ausgegeben),
    zurueckErwartetAt: vor(v.zurueckErwartet),
    zurueckgegebenAt: v.zurueckgegeben === null ? null : vor(v.zurueckgegeben),
    ausgegebenVon: "Demo",
    notiz: v.notiz,
  }));
  await db.verleihe.bulkAdd(verleihe);
}

/**
 * Fills the open database with the sample data set. Articles are matched by number and kept when
 * present; customers, orders and tools go only into empty tables, the plan only where none is
 * stored. The four current bookings are made on every call.
 *
 * Everything runs in one read-write transaction, so a failure leaves no half-filled data set, and
 * the emptiness checks cannot interleave with another fill's writes.
 */
export async function demoFuellen(): Promise<void> {
  await db.transaction(
    "rw",
    [
      db.sections,
      db.articles,
      db.movements,
      db.kunden,
      db.auftraege,
      db.meta,
      db.werkzeuge,
      db.verleihe,
    ],
    async () => {
      const sektionIds: number[] = [];
      for (const name of DEMO_SEKTIONEN) sektionIds.push(await sektionFuerName(name));

      await artikelSchrittAusfuehren(sektionIds);

      for (const b of DEMO_BUCHUNGEN) {
        const art = await artikelNachNummer(b.artikelnummer);
        if (art) await bucheBestand(art.id, b.delta, b.typ, b.notiz);
      }

      if ((await db.kunden.count()) === 0) {
        const jetzt = Date.now();
        await db.kunden.bulkAdd(
          DEMO_KUNDEN.map(({ tageZurueck, ...k }) => ({
            ...k,
            createdAt: new Date(jetzt - tageZurueck * TAG),
          })),
        );
      }

      if ((await db.auftraege.count()) === 0) await auftraegeSchrittAusfuehren();

      if (!(await getMeta("lagerplan"))) await setMeta("lagerplan", demoPlanText(sektionIds));

      if ((await db.werkzeuge.count()) === 0) await werkzeugeSchrittAusfuehren();
    },
  );
}

// Runs inside a served page: fills a large data set for the orders and customers pages and
// measures the order numbering and the PDF writers with the real store and document code.
import { kundenAuswerten, kundenlistePdf } from "@/app/(app)/kunden/kennzahlen";
import { auftragPdfBauen, listePdfBauen } from "@/documents/pdf";
import { naechsteAuftragsnummer } from "@/store/auftraege";
import { datenbankErstellen, datenbankVerwenden, DB_DEMO } from "@/store/db";
import { kundenSortieren } from "@/store/kunden";
import { entnahmenFuellen } from "./bestand-fixture";
import type { Auftrag, AuftragStatus, Kunde } from "@/basis/typen";

const TAG = 86_400_000;
const STATUS: AuftragStatus[] = ["abgeschlossen", "offen", "angebot", "gebucht", "storniert"];
const WORTE = ["Rohr", "Muffe", "Kabel", "Schraube", "Dübel", "Winkel", "Platte", "Ventil"];

export interface Mengen {
  artikel: number;
  bewegungen: number;
  auftraege: number;
  kunden: number;
}

export async function fuellen(z: Mengen): Promise<void> {
  const d = datenbankErstellen(DB_DEMO);
  await d.open();
  const jetzt = Date.now();
  const jahr = new Date().getFullYear();
  await d.sections.add({ name: "Lager", farbe: "#fbbf24", createdAt: new Date(jetzt) });
  const name = (i: number) => `${WORTE[i % 8]} ${WORTE[(i * 3) % 8]} DN ${(i % 90) + 10}`;
  await d.articles.bulkAdd(
    Array.from({ length: z.artikel }, (_, i) => ({
      artikelnummer: "ART-" + String(i + 1).padStart(5, "0"),
      name: name(i),
      sectionId: 1,
      menge: i % 40,
      einheit: "Stück",
      mindestbestand: null,
      lagerort: "",
      ekPreis: 2,
      vkPreis: i % 7 === 0 ? null : 1 + (i % 97) / 4,
      lieferant: "",
      gewicht: null,
      masse: "",
      bild: null,
      notiz: "",
      preisHistorie: [],
      createdAt: new Date(jetzt),
      updatedAt: new Date(jetzt),
    })),
  );
  await entnahmenFuellen(d, z.bewegungen, z.artikel, jetzt);
  const kunden: Omit<Kunde, "id">[] = Array.from({ length: z.kunden }, (_, i) => ({
    name: `${["Tischlerei", "Sanitär", "Bau", "Elektro"][i % 4]} ${WORTE[i % 8]} ${i}`,
    ansprechpartner: i % 3 ? "Frau Muster " + i : "",
    telefon: i % 2 ? "0000 " + (100000 + i) : "",
    email: i % 2 ? `kontakt${i}@kunde.example` : "",
    adresse: `Hafenstraße ${i % 120}, ${10000 + i} Beispielstadt`,
    notiz: "",
    createdAt: new Date(jetzt - i * TAG),
  }));
  await d.kunden.bulkAdd(kunden);
  const auftraege: Omit<Auftrag, "id">[] = Array.from({ length: z.auftraege }, (_, i) => {
    const status = STATUS[i % 5];
    return {
      nummer: `A-${jahr - (i % 3 === 0 ? 1 : 0)}-${String(i + 1).padStart(3, "0")}`,
      kunde: kunden[(i * 7) % z.kunden].name,
      status,
      positionen: Array.from({ length: 1 + (i % 10) }, (_, p) => {
        const a = ((i * 13 + p * 101) % z.artikel) + 1;
        return {
          articleId: a,
          label: "ART-" + String(a).padStart(5, "0") + " · " + name(a - 1),
          einheit: "Stück",
          menge: 1 + (p % 4),
          vkPreis: a % 7 === 0 ? null : 1 + (a % 97) / 4,
        };
      }),
      notiz: i % 4 === 0 ? "Baustelle " + i : "",
      createdAt: new Date(jetzt - (z.auftraege - i) * 3_600_000),
      updatedAt: new Date(jetzt - (z.auftraege - i) * 3_600_000),
      gebuchtAt: null,
      abgeschlossenAt: null,
    };
  });
  await d.auftraege.bulkAdd(auftraege);
  d.close();
}

/** The numbering as a save runs it: inside a read-write transaction over the orders. */
async function nummerMessen(runden: number): Promise<{ dauern: number[]; nummer: string }> {
  const d = datenbankErstellen(DB_DEMO);
  datenbankVerwenden(d);
  await d.open();
  const dauern: number[] = [];
  let nummer = "";
  for (let r = 0; r < runden; r++) {
    const t0 = performance.now();
    nummer = await d.transaction("rw", d.auftraege, () => naechsteAuftragsnummer());
    dauern.push(performance.now() - t0);
  }
  d.close();
  return { dauern, nummer };
}

async function pdfMessen(runden: number): Promise<{ liste: number[]; auftrag: number[] }> {
  const d = datenbankErstellen(DB_DEMO);
  await d.open();
  const [kunden, auftraege] = await Promise.all([d.kunden.toArray(), d.auftraege.toArray()]);
  d.close();
  const zehn = auftraege.find((a) => a.positionen.length === 10) as Auftrag;
  const liste: number[] = [];
  const auftrag: number[] = [];
  for (let r = 0; r < runden; r++) {
    let t0 = performance.now();
    const { pdf } = await listePdfBauen(
      kundenlistePdf(kundenSortieren(kunden), kundenAuswerten(auftraege)),
    );
    pdf.output("blob");
    liste.push(performance.now() - t0);
    t0 = performance.now();
    const beleg = await auftragPdfBauen(zehn, "rechnung", {
      briefkopf: "Muster GmbH\nMusterstraße 1\n12345 Musterstadt",
      kundeAdresse: "Hafenstraße 1\n12345 Beispielstadt",
    });
    beleg.pdf.output("blob");
    auftrag.push(performance.now() - t0);
  }
  return { liste, auftrag };
}

Object.assign(window, { benchAuftraege: { fuellen, nummerMessen, pdfMessen } });

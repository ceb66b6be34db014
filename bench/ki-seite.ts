// Runs inside a served page: fills a large data set and times every assistant tool and the
// instructions to the model with the real store code and real Dexie.
import { kiAgenten } from "@/ai/agenten";
import { fuehreToolAus } from "@/ai/ausfuehren";
import { baueSystemPrompt } from "@/ai/gespraech";
import { artikelAbonnieren } from "@/store/artikelCache";
import { bewegungsfensterAbonnieren } from "@/store/bewegungsfenster";
import { datenbankErstellen, datenbankVerwenden } from "@/store/db";
import type { Auftrag, AuftragStatus, Bewegung, Werkzeug, WerkzeugStatus } from "@/basis/typen";
import { planMitRegalen } from "./plan-fixture";

const DB_NAME = "bench-ki";
const TAG = 86_400_000;
const WORTE = ["Rohr", "Muffe", "Kabel", "Schraube", "Dübel", "Winkel", "Platte", "Ventil"];
const AUFTRAG_STATUS: AuftragStatus[] = [
  "abgeschlossen",
  "offen",
  "angebot",
  "gebucht",
  "storniert",
];
const WERKZEUG_STATUS: WerkzeugStatus[] = ["verfuegbar", "verliehen", "wartung", "defekt"];

export interface Mengen {
  artikel: number;
  bewegungen: number;
  auftraege: number;
  werkzeuge: number;
  regale: number;
}

const nummer = (i: number) => "ART-" + String(i).padStart(5, "0");
const lieferant = (i: number) => `Lieferant ${i % 100}`;

async function fuellen(z: Mengen): Promise<void> {
  const d = datenbankErstellen(DB_NAME);
  await d.delete();
  await d.open();
  const jetzt = Date.now();
  await d.sections.bulkAdd(
    Array.from({ length: 20 }, (_, i) => ({
      name: "Sektion " + i,
      farbe: "#fbbf24",
      createdAt: new Date(jetzt - 600 * TAG),
    })),
  );
  await d.articles.bulkAdd(
    Array.from({ length: z.artikel }, (_, k) => {
      const i = k + 1;
      const ek = i % 4 === 0 ? null : 1 + (i % 97) / 4;
      return {
        artikelnummer: nummer(i),
        name: `${WORTE[i % 8]} ${i}`,
        sectionId: (i % 20) + 1,
        menge: i % 200,
        einheit: "Stück",
        // Every fiftieth article is below its minimum.
        mindestbestand: i % 50 === 0 ? 500 : 5,
        lagerort: "Regal " + (i % z.regale) + ".",
        ekPreis: ek,
        vkPreis: ek === null || i % 7 === 0 ? null : ek * 1.6,
        lieferant: lieferant(i),
        gewicht: null,
        masse: "",
        bild: null,
        notiz: "",
        preisHistorie:
          ek === null
            ? []
            : i % 10 === 0
              ? [
                  { datum: new Date(jetzt - 300 * TAG).toISOString(), ekPreis: ek * 0.9 },
                  { datum: new Date(jetzt - 30 * TAG).toISOString(), ekPreis: ek },
                ]
              : [{ datum: new Date(jetzt - 300 * TAG).toISOString(), ekPreis: ek }],
        createdAt: new Date(jetzt - (i % 500) * TAG),
        updatedAt: new Date(jetzt),
      };
    }),
  );
  const block = 20_000;
  for (let start = 0; start < z.bewegungen; start += block) {
    const teil: Omit<Bewegung, "id">[] = [];
    for (let i = start; i < Math.min(z.bewegungen, start + block); i++) {
      const a = ((i * 7919) % z.artikel) + 1;
      const entnahme = i % 5 !== 0;
      teil.push({
        articleId: a,
        label: nummer(a) + " · " + WORTE[a % 8] + " " + a,
        einheit: "Stück",
        delta: entnahme ? -(1 + (i % 3)) : 10,
        neuerBestand: 50,
        typ: entnahme ? "entnahme" : "zugang",
        notiz: i % 4 === 0 ? "Auftrag A-" + (i % 900) : "",
        von: "Eva",
        // Spread over 400 days, the newest now.
        createdAt: new Date(jetzt - Math.floor(((z.bewegungen - i) / z.bewegungen) * 400 * TAG)),
      });
    }
    await d.movements.bulkAdd(teil);
  }
  const auftraege: Omit<Auftrag, "id">[] = Array.from({ length: z.auftraege }, (_, i) => {
    const status = AUFTRAG_STATUS[i % 5];
    const angelegt = new Date(jetzt - (i % 300) * TAG);
    return {
      nummer: "A-2026-" + String(i + 1).padStart(4, "0"),
      kunde: i % 9 === 0 ? "" : "Kunde " + (i % 400),
      status,
      positionen: Array.from({ length: 1 + (i % 10) }, (_, p) => {
        const a = ((i * 13 + p * 101) % z.artikel) + 1;
        return {
          articleId: a,
          label: nummer(a) + " · " + WORTE[a % 8] + " " + a,
          einheit: "Stück",
          menge: 1 + (p % 4),
          vkPreis: a % 7 === 0 ? null : 2 + (a % 97) / 4,
        };
      }),
      notiz: "",
      createdAt: angelegt,
      updatedAt: angelegt,
      gebuchtAt: null,
      abgeschlossenAt: status === "abgeschlossen" ? new Date(+angelegt + 2 * TAG) : null,
    };
  });
  await d.auftraege.bulkAdd(auftraege);
  const werkzeuge: Omit<Werkzeug, "id">[] = Array.from({ length: z.werkzeuge }, (_, i) => {
    const status = WERKZEUG_STATUS[i % 4];
    return {
      name: `${WORTE[i % 8]}-Werkzeug ${i}`,
      inventarnummer: "W-" + i,
      kategorie: "Sonstiges",
      status,
      anWen: status === "verliehen" ? "Person " + (i % 30) : "",
      ausgegebenAt: status === "verliehen" ? new Date(jetzt - 10 * TAG) : null,
      zurueckErwartetAt: status === "verliehen" ? new Date(jetzt + ((i % 9) - 4) * TAG) : null,
      notiz: "",
      createdAt: new Date(jetzt - 100 * TAG),
      updatedAt: new Date(jetzt - 100 * TAG),
    };
  });
  await d.werkzeuge.bulkAdd(werkzeuge);
  await d.meta.bulkPut([
    { key: "lagerplan", wert: planMitRegalen(z.regale) },
    {
      key: "lieferantKontakte",
      wert: JSON.stringify(
        Object.fromEntries(
          Array.from({ length: 100 }, (_, i) => [
            lieferant(i),
            {
              email: `bestellung${i}@lieferant.example`,
              telefon: "",
              ansprechpartner: "",
              notiz: "",
            },
          ]),
        ),
      ),
    },
    { key: "briefkopf", wert: "Muster GmbH (Werkstatt)\nMusterstraße 1\n12345 Musterstadt" },
  ]);
  d.close();
}

/** The calls measured, one per tool, with the inputs a model would typically send. */
function aufrufe(runde: number): [string, Record<string, unknown>][] {
  return [
    ["sektion_anlegen", { name: "Sektion 3" }],
    [
      "artikel_anlegen",
      { name: "Neu " + runde, sektion: "Sektion 4", artikelnummer: "BENCH-" + runde, menge: 5 },
    ],
    ["bestand_buchen", { artikel: nummer(4711), delta: -1, notiz: "Bench" }],
    ["artikel_suchen", { suchbegriff: "ventil" }],
    ["lagerstatus", {}],
    ["bestellvorschlaege", {}],
    ["lagerleiter_bericht", {}],
    ["umsatz_analyse", {}],
    ["preis_entwicklung", {}],
    ["laufweg_analyse", {}],
    ["auftraege_uebersicht", {}],
    ["werkzeug_uebersicht", {}],
    ["wo_liegt", { artikel: nummer(815) }],
    ["artikel_historie", { artikel: nummer(4711), limit: 50 }],
    ["knappheits_prognose", {}],
    ["ladenhueter", {}],
    ["bestellung_vorbereiten", {}],
    ["empfehlungen", {}],
  ];
}

export interface Messung {
  name: string;
  dauern: number[];
  bytes: number;
}

async function messen(runden: number): Promise<{ tools: Messung[]; prompt: number[] }> {
  const d = datenbankErstellen(DB_NAME);
  datenbankVerwenden(d);
  await d.open();
  // As the assistant page does while it is open: the first round reads, later ones use memory.
  const halten = [artikelAbonnieren(d, () => {}), bewegungsfensterAbonnieren(d, () => {})];
  const tools = new Map<string, Messung>();
  const prompt: number[] = [];
  for (let r = 0; r < runden; r++) {
    for (const [name, eingabe] of aufrufe(r)) {
      const t0 = performance.now();
      const text = await fuehreToolAus(name, eingabe);
      const dauer = performance.now() - t0;
      if (r === 0) console.log(name, dauer.toFixed(0));
      const m = tools.get(name) ?? { name, dauern: [], bytes: 0 };
      m.dauern.push(dauer);
      m.bytes = new TextEncoder().encode(text).length;
      tools.set(name, m);
    }
    const t0 = performance.now();
    await baueSystemPrompt(kiAgenten[0].rolle);
    prompt.push(performance.now() - t0);
  }
  halten.forEach((weg) => weg());
  d.close();
  return { tools: [...tools.values()], prompt };
}

Object.assign(window, { benchKi: { fuellen, messen } });

// Runs one tool call of the model on the page's database and answers with a JSON text.
// Refusals are answers too; exceptions (a failed read, a vanished article) reach the caller.
import {
  auftraegeUebersicht,
  bestellungVorbereiten,
  empfehlungen,
  knappheitsPrognose,
  ladenhueter,
  lagerleiterBericht,
  preisEntwicklung,
  umsatzAnalyse,
  werkzeugUebersicht,
} from "./auswertung";
import {
  artikelHistorie,
  artikelSuchen,
  bestellvorschlaege,
  lagerstatus,
  laufwegAnalyse,
  woLiegt,
} from "./bestand";
import type { ToolEingabe } from "./eingaben";
import { artikelAnlegenTool, bestandBuchen, sektionAnlegen } from "./schreiben";

const ausfuehrung: Readonly<Record<string, (e: ToolEingabe) => Promise<object>>> = {
  sektion_anlegen: sektionAnlegen,
  artikel_anlegen: artikelAnlegenTool,
  bestand_buchen: bestandBuchen,
  artikel_suchen: artikelSuchen,
  lagerstatus,
  bestellvorschlaege,
  lagerleiter_bericht: lagerleiterBericht,
  umsatz_analyse: umsatzAnalyse,
  preis_entwicklung: preisEntwicklung,
  laufweg_analyse: laufwegAnalyse,
  auftraege_uebersicht: auftraegeUebersicht,
  werkzeug_uebersicht: werkzeugUebersicht,
  wo_liegt: woLiegt,
  artikel_historie: artikelHistorie,
  knappheits_prognose: knappheitsPrognose,
  ladenhueter,
  bestellung_vorbereiten: bestellungVorbereiten,
  empfehlungen,
};

export async function fuehreToolAus(name: string, input: unknown): Promise<string> {
  const tool = Object.hasOwn(ausfuehrung, name) ? ausfuehrung[name] : undefined;
  if (!tool) return JSON.stringify({ fehler: "Unbekanntes Tool: " + name });
  const eingabe =
    typeof input === "object" && input !== null && !Array.isArray(input)
      ? (input as ToolEingabe)
      : {};
  return JSON.stringify(await tool(eingabe));
}

// One conversation turn: the model may call tools several times before it answers.
import { fehlerText, fehlerTextform } from "@/basis/fehler";
import { istKritisch } from "@/store/bestand";
import { alleArtikel, alleSektionen } from "@/store/ki";
import {
  kiAnfrage,
  type KiInhaltsBlock,
  type KiNachricht,
  type KiToolAufruf,
  type KiToolErgebnis,
} from "./anfrage";
import { fuehreToolAus } from "./ausfuehren";

/** At most this many model requests per turn; the tools of the last answer still run. */
export const MAX_AUFRUFE = 8;

/** The standing rules of every agent, one line each. */
export const KI_REGELN: readonly string[] = [
  "Antworte kurz, freundlich und auf Deutsch.",
  "Nutze für alle Fragen zum Lager und für alle Änderungen die bereitgestellten Tools – rate niemals Bestände.",
  "Entnahmen buchst du mit negativem delta, Zugänge mit positivem delta.",
  'Für Chef-Fragen ("Wie sieht unser Lager aus?", "Wo verlieren wir Geld?") nutze lagerleiter_bericht; für Nachschub-Fragen bestellvorschlaege; für Umsatz/Gewinn umsatz_analyse; für Kostentreiber preis_entwicklung.',
  'Für "Wo liegt/finde ich X?" nutze wo_liegt; für "Warum fehlt X?"/"Wer hat entnommen?" artikel_historie; für "Was wird knapp?" knappheits_prognose; für "Was liegt nur rum?" ladenhueter.',
  'Für "Bestelle nach" nutze bestellung_vorbereiten und gib dem Nutzer die mailto-Links wörtlich weiter – gesendet wird immer vom Nutzer selbst, nie von dir.',
  "Bestätige ausgeführte Aktionen konkret (Artikel, Menge, neuer Bestand).",
];

/** The instructions to the model, with the agent's role and the current counts. */
export async function baueSystemPrompt(rolle?: string): Promise<string> {
  const [sektionen, artikel] = await Promise.all([alleSektionen(), alleArtikel()]);
  const namen = sektionen.map((s) => s.name).join(", ") || "noch keine";
  const kritisch = artikel.filter(istKritisch).length;
  return [
    "Du bist Teil des KI-Teams von Norvelta, der Lagerverwaltung mit Inventur.",
    ...(rolle ? [rolle] : []),
    ...KI_REGELN,
    `Aktueller Kontext: ${sektionen.length} Sektionen (${namen}), ${artikel.length} Artikel, davon ${kritisch} unter Mindestbestand.`,
  ].join("\n");
}

export interface KiSchritt {
  typ: "tool";
  name: string;
}

/** A failed turn's error, carrying the conversation as far as the turn got. */
export type KiGespraechFehler = Error & { nachrichten: KiNachricht[] };

function istToolAufruf(b: KiInhaltsBlock): b is KiToolAufruf {
  return b.type === "tool_use";
}

/**
 * One user turn over `nachrichten` (which stays unchanged): requests, tool runs and results
 * until the model stops asking for tools or 8 requests are made. Resolves to the extended
 * conversation; a failure rejects with an error that carries what the turn appended so far.
 */
export async function kiGespraech(
  nachrichten: readonly KiNachricht[],
  apiKey: string | null,
  onSchritt?: (schritt: KiSchritt) => void,
  rolle?: string,
): Promise<KiNachricht[]> {
  const liste = [...nachrichten];
  try {
    const system = await baueSystemPrompt(rolle);
    for (let aufruf = 0; aufruf < MAX_AUFRUFE; aufruf++) {
      const antwort = await kiAnfrage(liste, system, apiKey);
      const bloecke: KiInhaltsBlock[] = Array.isArray(antwort?.content) ? antwort.content : [];
      liste.push({ role: "assistant", content: bloecke });
      if (antwort?.stop_reason !== "tool_use") break;
      const aufrufe = bloecke.filter(istToolAufruf);
      if (aufrufe.length === 0) break;
      const ergebnisse: KiToolErgebnis[] = [];
      for (const b of aufrufe) {
        onSchritt?.({ typ: "tool", name: b.name });
        let ergebnis: string;
        try {
          ergebnis = await fuehreToolAus(b.name, b.input);
        } catch (e) {
          // The model reads the failure with its kind: "<name>: <text>".
          ergebnis = JSON.stringify({ fehler: fehlerTextform(e) });
        }
        ergebnisse.push({ type: "tool_result", tool_use_id: b.id, content: ergebnis });
      }
      liste.push({ role: "user", content: ergebnisse });
    }
    return liste;
  } catch (e) {
    const fehler = e instanceof Error ? e : new Error(fehlerText(e));
    throw Object.assign(fehler, { nachrichten: liste });
  }
}

/** The conversation that a failed turn left, when the failure carries one. */
export function gespraechBeiFehler(e: unknown): KiNachricht[] | undefined {
  const n = (e as Partial<KiGespraechFehler> | null)?.nachrichten;
  return Array.isArray(n) ? n : undefined;
}

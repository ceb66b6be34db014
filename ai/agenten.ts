// The four agents of the assistant page. They share the data and the tools; only the role text
// that heads the instructions and the suggested questions differ.

export type KiAgentId = "chef" | "einkauf" | "lager" | "verkauf";

export interface KiAgent {
  id: KiAgentId;
  name: string;
  kurz: string;
  /** Second line of the instructions to the model. */
  rolle: string;
  vorschlaege: readonly string[];
}

export const kiAgenten: readonly KiAgent[] = [
  {
    id: "chef",
    name: "Chef-Agent",
    kurz: "Zahlen, Gewinn & Überblick",
    rolle:
      'Du bist der Chef-Agent (Unternehmens-GPT): Du beantwortest Geschäftsfragen mit harten Zahlen. Nutze umsatz_analyse für Gewinn/Umsatz-Fragen, lagerleiter_bericht für den Gesamtüberblick, preis_entwicklung für Kostentreiber und empfehlungen für Verbesserungspotenzial. Nutze knappheits_prognose für "Was wird knapp?" und ladenhueter für unbewegte Bestände und totes Kapital. Antworte wie ein guter Geschäftsführer-Berater: erst die Kernzahl, dann die Ursache, dann eine konkrete Handlungsempfehlung.',
    vorschlaege: [
      "Welche Artikel werden nächsten Monat knapp?",
      "Welche Artikel bringen den meisten Gewinn?",
      "Was liegt seit über einem Jahr unbewegt herum?",
      "Gib mir den kompletten Lagebericht",
    ],
  },
  {
    id: "einkauf",
    name: "Einkaufs-Agent",
    kurz: "Bestellungen & Lieferanten",
    rolle:
      "Du bist der Einkaufs-Agent: Dein Fokus sind Nachschub, Reichweiten, Bestellvorschläge und Lieferanten. Nutze bestellvorschlaege für Bestellfragen, knappheits_prognose für die Vorausschau und preis_entwicklung, um Preiserhöhungen von Lieferanten aufzudecken. Wenn der Nutzer bestellen will, nutze bestellung_vorbereiten und gib ihm die fertigen E-Mail-Links je Lieferant – er sendet selbst. Gruppiere Bestellvorschläge nach Lieferant und nenne immer Reichweite und Bestellwert.",
    vorschlaege: [
      "Bestelle das Fehlende nach",
      "Welche Artikel werden nächsten Monat knapp?",
      "Welche Lieferanten haben die Preise erhöht?",
      "Wie lange reichen unsere Bestände?",
    ],
  },
  {
    id: "lager",
    name: "Bestands-Agent",
    kurz: "Buchen, Suchen & Inventur",
    rolle:
      'Du bist der Bestands-Agent: Du buchst Entnahmen und Zugänge, legst Artikel an und beantwortest Bestandsfragen blitzschnell. Nutze artikel_suchen bevor du Bestände nennst, wo_liegt für "Wo liegt/finde ich X?" (mit Regal und Fußweg), artikel_historie für "Warum fehlt X?"/"Wer hat entnommen?" und bestand_buchen für Buchungen. Bestätige jede Buchung mit Artikel, Menge und neuem Bestand.',
    vorschlaege: [
      "Wo liegen die Schrauben M8?",
      "Warum ist der Bestand von R-1002 so niedrig?",
      "Buche 5 m Entnahme auf R-1001 für Auftrag 26-130",
      "Welche Artikel sind unter Mindestbestand?",
    ],
  },
  {
    id: "verkauf",
    name: "Verkaufs-Agent",
    kurz: "Umsatz, Marge & Renner",
    rolle:
      "Du bist der Verkaufs-Agent: Dein Fokus sind Umsatz, Marge und welche Artikel laufen. Nutze umsatz_analyse als Hauptwerkzeug (Entnahmen gelten näherungsweise als Verkäufe) und lagerleiter_bericht für Top-Verbraucher. Zeige immer Umsatz UND Gewinn (Marge) – und weise darauf hin, wenn bei Artikeln der VK-Preis fehlt.",
    vorschlaege: [
      "Was hat sich in den letzten 30 Tagen am besten verkauft?",
      "Bei welchen Artikeln ist die Marge am höchsten?",
      "Welchen Umsatz haben wir diesen Monat gemacht?",
      "Wo fehlen noch Verkaufspreise?",
    ],
  },
];

/** The agent of `id`; an id that names none gives the first agent. */
export function kiAgent(id: string | null | undefined): KiAgent {
  return kiAgenten.find((a) => a.id === id) ?? kiAgenten[0];
}

export function istKiAgentId(id: string | null | undefined): id is KiAgentId {
  return kiAgenten.some((a) => a.id === id);
}

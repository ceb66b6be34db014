// The tools the model may call, as it sees them: name, description and input schema. Every text
// goes to the model as it stands. The schemas carry no defaults or bounds: the executor applies
// them, and the field descriptions name them.

export interface KiToolFeld {
  type: "string" | "number";
  description: string;
}

export interface KiTool {
  name: string;
  description: string;
  input_schema: {
    type: "object";
    properties: Record<string, KiToolFeld>;
    required: string[];
  };
}

const text = (description: string): KiToolFeld => ({ type: "string", description });
const zahl = (description: string): KiToolFeld => ({ type: "number", description });

function tool(
  name: string,
  description: string,
  properties: Record<string, KiToolFeld> = {},
  required: string[] = [],
): KiTool {
  return { name, description, input_schema: { type: "object", properties, required } };
}

const ARTIKEL_FELD = text("Artikelnummer oder (Teil des) Artikelnamens");

export const kiTools: readonly KiTool[] = [
  tool(
    "sektion_anlegen",
    'Legt eine neue Lagersektion (Kategorie) an, z. B. "Rohre" oder "Platten". Existiert die Sektion bereits, wird sie wiederverwendet.',
    { name: text("Name der Sektion") },
    ["name"],
  ),
  tool(
    "artikel_anlegen",
    "Legt einen neuen Artikel im Lager an. Die Sektion wird automatisch erstellt, falls sie noch nicht existiert.",
    {
      name: text("Bezeichnung des Artikels"),
      sektion: text('Name der Sektion, z. B. "Rohre"'),
      artikelnummer: text("Artikelnummer; wird automatisch vergeben, wenn nicht angegeben"),
      menge: zahl("Anfangsbestand (Standard: 0)"),
      einheit: text("Einheit, z. B. Stück, m, kg, Platte (Standard: Stück)"),
      mindestbestand: zahl("Mindestbestand für Warnungen"),
      lagerort: text('Lagerort, z. B. "Halle 1 · Regal A2"'),
      ekPreis: zahl("Einkaufspreis in Euro pro Einheit"),
      vkPreis: zahl("Verkaufspreis in Euro pro Einheit"),
      lieferant: text("Lieferant des Artikels"),
    },
    ["name", "sektion"],
  ),
  tool(
    "bestand_buchen",
    "Bucht eine Entnahme (negatives delta) oder einen Zugang (positives delta) auf einen Artikel. Der Artikel wird per Artikelnummer oder Namen gefunden.",
    {
      artikel: ARTIKEL_FELD,
      delta: zahl("Mengenänderung: negativ = Entnahme, positiv = Zugang"),
      notiz: text("Optionale Notiz, z. B. Auftragsnummer"),
    },
    ["artikel", "delta"],
  ),
  tool(
    "artikel_suchen",
    "Durchsucht das Lager nach Artikeln (Artikelnummer, Name oder Lagerort) und liefert die aktuellen Bestände. Immer nutzen, bevor du Fragen zum Bestand beantwortest.",
    { suchbegriff: text("Suchbegriff; leer lassen für alle Artikel (max. 20 Treffer)") },
  ),
  tool(
    "lagerstatus",
    "Liefert eine Übersicht über das gesamte Lager: Sektionen mit Artikelanzahl, Gesamtwert und alle Artikel unter Mindestbestand.",
  ),
  tool(
    "bestellvorschlaege",
    'Berechnet für alle Artikel den Verbrauch pro Tag (aus den Entnahmen der letzten 60 Tage), die Reichweite in Tagen und einen Bestellvorschlag. Liefert alle Artikel, die nachbestellt werden sollten – mit Lieferant und EK-Preis. Nutze dieses Tool für Fragen wie "Was muss nachbestellt werden?" oder "Wie lange reicht der Bestand?".',
  ),
  tool(
    "lagerleiter_bericht",
    'Der Chef-Überblick: Gesamtzahlen, Lagerwert, Nachbestellbedarf, Ladenhüter (Artikel ohne Entnahme seit 180 Tagen und deren gebundenes Kapital) sowie die meistverbrauchten Artikel der letzten 30 Tage. Nutze dieses Tool für Fragen wie "Wie sieht unser Lager aus?", "Wo verlieren wir Geld?" oder "Welche Artikel liegen nur rum?".',
  ),
  tool(
    "umsatz_analyse",
    'Wertet Umsatz und Gewinn aus den Entnahmen aus (Entnahme ≈ Verkauf/Verbrauch): Gesamtumsatz (Menge × VK-Preis), Gewinn (Menge × (VK − EK)), Top-Artikel nach Gewinn und Artikel ohne VK-Preis. Nutze dieses Tool für Fragen zu Umsatz, Gewinn, Marge oder "Was verkauft sich am besten?".',
    { tage: zahl("Betrachtungszeitraum in Tagen (Standard: 30)") },
  ),
  tool(
    "preis_entwicklung",
    'Zeigt alle Einkaufspreis-Änderungen aus der Preis-Historie (nach Lieferant gruppiert, mit Prozent-Angabe). Nutze dieses Tool für Fragen wie "Welche Lieferanten haben Preise erhöht?" oder "Warum sind unsere Kosten gestiegen?".',
  ),
  tool(
    "laufweg_analyse",
    'Digitaler Zwilling: analysiert die Laufwege im Lager (Tor → Regale, gewichtet mit echten Entnahme-Zugriffen der letzten 60 Tage) und liefert den besten Regal-Tausch mit Zeitersparnis in Minuten pro Monat. Nutze dieses Tool für Fragen wie "Wie können wir Laufwege sparen?" oder "Ist unser Lager gut angeordnet?". Voraussetzung: Der Nutzer hat im Lagerplan Regale und das Tor platziert.',
  ),
  tool(
    "auftraege_uebersicht",
    'Liefert alle Aufträge mit Kunde, Status (offen/gebucht/abgeschlossen/storniert), Positionen und Auftragswert. Nutze dieses Tool für Fragen wie "Welche Aufträge sind offen?", "Wie viel Umsatz steckt in laufenden Aufträgen?" oder "Was haben wir für Kunde X gemacht?".',
  ),
  tool(
    "werkzeug_uebersicht",
    'Liefert alle Werkzeuge/Geräte mit Status (verfügbar/verliehen/wartung/defekt), aktuellem Ausleiher und Rückgabetermin sowie eine Liste der überfälligen Ausleihen. Nutze dieses Tool für Fragen wie "Welche Werkzeuge sind gerade verliehen?", "Was ist überfällig?" oder "Wer hat den Bohrhammer?".',
  ),
  tool(
    "wo_liegt",
    'Findet, WO ein Artikel liegt: Lagerort, Regal im Lagerplan und der Fußweg vom Tor (Meter/Sekunden), plus aktueller Bestand. Nutze dieses Tool für Fragen wie "Wo liegen die M12-Schrauben?" oder "Wo finde ich Artikel 384?".',
    { artikel: ARTIKEL_FELD },
    ["artikel"],
  ),
  tool(
    "artikel_historie",
    'Liefert die letzten Buchungen eines Artikels: wann, welche Menge, von wem, mit welcher Notiz (z. B. Auftragsnummer). Nutze dieses Tool für Fragen wie "Warum fehlt Artikel 384?", "Wer hat zuletzt entnommen?" oder "Wo ist der Bestand hin?".',
    { artikel: ARTIKEL_FELD, limit: zahl("Wie viele Buchungen (Standard 15, max. 50)") },
    ["artikel"],
  ),
  tool(
    "knappheits_prognose",
    'Prognose: Welche Artikel werden innerhalb der nächsten N Tage knapp? Rechnet aus dem Verbrauch der letzten 60 Tage die Reichweite je Artikel und liefert alle, deren Bestand vorher ausgeht – mit erwarteter Fehlmenge und Lieferant. Nutze dieses Tool für Fragen wie "Welche Artikel werden nächsten Monat knapp?".',
    { tage: zahl("Vorausschau in Tagen (Standard: 30)") },
  ),
  tool(
    "ladenhueter",
    'Findet Artikel, die seit N Monaten ohne einzige Entnahme im Lager liegen – mit gebundenem Kapital und Datum der letzten Entnahme. Nutze dieses Tool für Fragen wie "Welche Palette steht seit über 2 Jahren herum?" oder "Was liegt nur rum?".',
    { monate: zahl("Mindest-Liegezeit in Monaten (Standard: 12)") },
  ),
  tool(
    "bestellung_vorbereiten",
    'Bereitet die Nachbestellung KOMPLETT vor: berechnet die Bestellvorschläge, gruppiert sie je Lieferant und erstellt pro Lieferant eine fertige Bestell-E-Mail als mailto-Link (Empfänger aus den hinterlegten Lieferanten-Kontakten). Gib dem Nutzer die Links – er klickt und sendet selbst. Nutze dieses Tool für "Bestelle nach", "Bereite die Bestellung vor" oder "Bestell das Fehlende".',
    { lieferant: text("Optional: nur für diesen Lieferanten vorbereiten") },
  ),
  tool(
    "empfehlungen",
    'Die proaktiven Empfehlungen des Lagerleiters: Preiserhöhungen, gebundenes Kapital, knappe Reichweiten, fällige Inventur, Überbestände – fertig priorisiert. Nutze dieses Tool für Fragen wie "Was sollten wir verbessern?" oder wenn du von dir aus Optimierungen vorschlagen willst.',
  ),
];

// The home page's fixed texts, one table per section.

export const INSTALLER = {
  windows: "/downloads/Norvelta-Setup.exe",
  macos: "/downloads/Norvelta.dmg",
} as const;

export const FUNKTIONEN = [
  {
    titel: "Artikel & Bestand",
    text: "Eigene Sektionen, Lagerorte, Mindestbestände und Fotos – plus Barcode-Scanner und QR-Etiketten fürs Regal. Inventur mit geführtem Zählmodus inklusive.",
  },
  {
    titel: "Aufträge & Angebote",
    text: "Angebote schreiben, per E-Mail an den Kunden senden, mit einem Klick zum Auftrag machen, Material buchen, Lieferschein und Rechnung drucken.",
  },
  {
    titel: "Auswertung & Kunden",
    text: "Umsatz je Monat, Angebots-Pipeline, Top-Kunden und -Artikel – Ihr Zahlen-Cockpit auf einen Blick, dazu der komplette Kundenstamm.",
  },
  {
    titel: "Werkzeug-Verleih",
    text: "Geräte per QR-Code ausgeben und zurücknehmen. Sie sehen jederzeit, wer welches Werkzeug hat – und was überfällig ist.",
  },
  {
    titel: "Ihr KI-Team",
    text: "Chef-, Einkaufs-, Bestands- und Verkaufs-Agent auf denselben Daten. Der Lagerleiter meldet sich von selbst: knapper Bestand, Preiserhöhungen, offene Angebote.",
  },
  {
    titel: "Blitzsuche & Lagerplan",
    text: "Mit Strg + K sofort jeden Artikel, Auftrag oder Kunden finden. Der 3D-Lagerplan mit Laufweg-Analyse zeigt, wo alles liegt – und was sich verkürzen lässt.",
  },
] as const;

export const MODUL_CHIPS = [
  "Aufträge & Angebote",
  "Kundenstamm",
  "Auswertung",
  "Inventur",
  "Einkauf",
  "Werkzeug-Verleih",
  "Lagerplan 3D",
  "KI-Team",
] as const;

export const AGENTEN = [
  {
    titel: "Chef-Agent",
    text: '„Warum ist der Gewinn niedriger?" – Kernzahl, Ursache, Empfehlung.',
  },
  {
    titel: "Einkaufs-Agent",
    text: "Bestellvorschläge je Lieferant, Reichweiten, Preiserhöhungen im Blick.",
  },
  {
    titel: "Bestands-Agent",
    text: "Bucht per Zuruf, findet jeden Artikel, hält Bestände ehrlich.",
  },
  { titel: "Verkaufs-Agent", text: "Was läuft, was bringt Marge, wo fehlen Verkaufspreise." },
] as const;

export const ZIELGRUPPEN = [
  {
    titel: "Handwerk",
    text: "Sanitär, Elektro, Tischlerei & Co. – Material, Werkzeug-Verleih und Aufträge an einem Ort.",
  },
  {
    titel: "Industrie & Produktion",
    text: "Roh-, Hilfs- und Betriebsstoffe, Mindestbestände und Reichweiten immer im Blick.",
  },
  {
    titel: "Handel & Großhandel",
    text: "Artikel, Lagerorte und Bewegungen sauber geführt – vom Wareneingang bis zum Verkauf.",
  },
  {
    titel: "Bau & Montage",
    text: "Werkzeug und Material je Baustelle ausgeben – überfällige Rückgaben sofort sehen.",
  },
  {
    titel: "Werkstätten & Kfz",
    text: "Teile, Verbrauchsmaterial und Geräte per Barcode/QR blitzschnell buchen.",
  },
  {
    titel: "Vereine & Einrichtungen",
    text: "Inventar und Ausleihe ohne teure Software – lokal, DSGVO-freundlich, günstig.",
  },
] as const;

export const ABLAEUFE = [
  {
    titel: "Nachschub ohne Nachdenken",
    symbol: "einkauf",
    schritte: [
      "Norvelta meldet, was knapp wird",
      "Die Bestellmenge ist schon vorgeschlagen",
      "Ein Klick: Bestellung per E-Mail an den Lieferanten",
      "Ware da? Wareneingang mit einem Klick eingebucht",
    ],
  },
  {
    titel: "Vom Angebot zur Rechnung",
    symbol: "dokument",
    schritte: [
      "Angebot schreiben und per E-Mail an den Kunden",
      "Kunde sagt zu – ein Klick macht den Auftrag",
      "Material wird automatisch aus dem Lager gebucht",
      "Lieferschein und Rechnung mit Logo drucken",
    ],
  },
  {
    titel: "Werkzeug immer auffindbar",
    symbol: "werkzeug",
    schritte: [
      "QR-Etikett aufs Gerät kleben",
      "Mit dem Handy scannen und ausgeben",
      "Sie sehen jederzeit: wer hat was, seit wann",
      "Überfällige Rückgaben sofort im Blick",
    ],
  },
] as const;

export const FRAGEN = [
  {
    frage: "Läuft Norvelta auch ohne Internet?",
    antwort:
      "Ja. Alle Daten liegen lokal auf Ihrem Gerät, die App funktioniert offline. Die Cloud-Sicherung ist optional und läuft über einen Server in Deutschland.",
  },
  {
    frage: "Wo liegen meine Daten?",
    antwort:
      "Standardmäßig nur bei Ihnen – auf Ihrem Rechner oder Handy. Mit der optionalen Cloud-Sicherung werden sie verschlüsselt übertragen und in Deutschland (Open Telekom Cloud) gespeichert. DSGVO-freundlich, keine Cloud-Pflicht.",
  },
  {
    frage: "Wie lange dauert der Umstieg?",
    antwort:
      "Wenige Minuten. Sie legen Artikel an oder importieren Ihre bestehende Liste als CSV/Excel. Eine Schulung braucht niemand.",
  },
  {
    frage: "Gibt es eine App fürs Handy?",
    antwort:
      "Ja. Norvelta läuft im Browser, als installierbare Handy-App und als Desktop-Programm für Windows und macOS.",
  },
] as const;

export const ROADMAP = [
  {
    titel: "Cloud-Sync & Team-Zugriff",
    text: "Alle Geräte, ein Datenstand – Server in Deutschland.",
  },
  {
    titel: "Autonomer Einkauf",
    text: "Bestand wird knapp → Bestellvorschlag → Sie genehmigen nur noch.",
  },
  {
    titel: "Digitaler Lager-Zwilling",
    text: 'Schon drin: Lagerplan MIT Laufweg-Analyse – „Regal A ans Tor spart X Minuten pro Monat". Als Nächstes: 3D-Ansicht.',
  },
  {
    titel: "Kamera-Inventur (Computer Vision)",
    text: "Regale erkennen sich selbst – Inventur ohne Zählen.",
  },
  {
    titel: "Agenten-Store",
    text: "Weitere Spezialisten zum Dazuschalten: Qualitäts-, Wartungs- und Produktions-Agent.",
  },
  {
    titel: "Aufträge & Rechnungen",
    text: "Vom Wareneingang bis zur Rechnung – ein System statt fünf.",
  },
] as const;

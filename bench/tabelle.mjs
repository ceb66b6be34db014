#!/usr/bin/env node
// The summary table of `make bench`: each figure beside its aim, one column per data-set size
// measured in this run. Reads the figures the benchmarks kept (BENCH_ERGEBNIS).
import { existsSync, readFileSync } from "node:fs";
import { GROESSEN } from "./groessen.mjs";

// Key, what is measured, the figure before the work on it (where one was taken), the aim. The
// photo memory's aim: within a tenth of the build that kept photos as Blobs (52 and 89 MB).
const ZEILEN = [
  ["serve_seq", "serve_asset, eine Anfrage nach der anderen, Zeit ÷ bloßes Brotli", "", "≤ 1,2×"],
  ["serve_par", "serve_asset, alle Anfragen zugleich, Zeit ÷ bloßes Brotli", "", "≤ 1,2×"],
  [
    "artikel_ruhe_cpu",
    "Artikelseite in Ruhe, Suchfeld fokussiert: CPU ÷ bloße Seite mit fokussiertem Feld",
    "7,1×",
    "≤ 1,5×",
  ],
  ["artikel_nav", "„/artikel“: Navigation → Liste gemalt", "0,90 s", "≤ 0,5 s"],
  ["artikel_taste", "Artikelsuche: erste Taste → Liste neu gemalt", "", "≤ 50 ms"],
  ["dashboard_kpi", "„/dashboard“: Navigation → Kennzahlen gemalt", "0,73 s", "≤ 0,5 s"],
  ["dashboard_empf", "„/dashboard“: Navigation → Empfehlungen gemalt", "3,1 s", "≤ 1,0 s"],
  ["auftraege_nav", "„/auftraege“: Navigation → Liste gemalt", "0,70 s", "≤ 0,5 s"],
  ["kunden_nav", "„/kunden“: Navigation → Liste gemalt", "0,68 s", "≤ 0,5 s"],
  ["lieferanten_nav", "„/lieferanten“: Navigation → Zeilen gemalt", "", "≤ 0,5 s"],
  ["einkauf_nav", "„/einkauf“: Navigation → Liste gemalt", "", "≤ 0,5 s"],
  ["inventur_nav", "„/inventur“: Navigation → erste Zählzeile gemalt", "", "≤ 0,5 s"],
  ["auswertung_nav", "„/auswertung“: Navigation → Zahlen gemalt", "", "≤ 0,5 s"],
  ["empf_kalt", "Empfehlungen: kalter Lauf (alles frisch gelesen)", "", ""],
  ["empf_fenster", "  IndexedDB allein: dieselben Artikel und Bewegungen lesen", "", ""],
  ["empf_wieder", "Empfehlungen: erneuter Lauf nach einer Buchung", "", "≤ 0,1 s"],
  ["auftrag_nummer", "naechsteAuftragsnummer bei 5.000 Aufträgen", "65 ms", "≤ 30 ms"],
  ["sicherung_datei", "Sicherung wiederherstellen: Datei gewählt → Hinweis", "19 s", "≤ 5 s"],
  [
    "sicherung_boden",
    "  IndexedDB allein, Profil im Speicher: dieselben Datensätze schreiben",
    "",
    "",
  ],
  ["cloud_hoch", "Cloud-Sicherung hochladen", "36 s", "≤ 5 s"],
  ["cloud_laden", "Cloud-Sicherung laden (Download, Prüfung, Einspielen)", "41 s", "≤ 10 s"],
  [
    "cloud_boden",
    "  IndexedDB allein, Profil auf der Platte: dieselben Datensätze schreiben",
    "",
    "",
  ],
  ["sync_leer", "Sync-Schritt ohne Änderung", "0,72 s", "≤ 0,1 s"],
  ["fingerabdruck", "datenFingerabdruck", "0,75 s", "≤ 0,1 s"],
  ["inventur_abschluss", "Inventur abschließen mit 2.000 Differenzen", "14,4 s", "≤ 2 s"],
  ["csv_import", "CSV-Import von 5.000 Zeilen: Datei gewählt → Hinweis", "11,5 s", "≤ 2 s"],
  ["alle_loeschen", "„Alle Daten löschen“: Klick → Hinweis", "1,9 s", "≤ 1 s"],
  [
    "loeschen_boden",
    "  IndexedDB allein: die vier Tabellen leeren (wiederhergestellter Stand)",
    "",
    "",
  ],
  ["sicherung_blob", "Sicherungs-Download, 40 Inventuren × 20.000 Positionen", "15 s", "≤ 5 s"],
  [
    "fotos_dashboard",
    "2.000 Artikel mit Fotos (je 112 KB): Seitenprozess auf „/dashboard“",
    "506 MB",
    "≤ 57 MB",
  ],
  ["fotos_artikel", "  … auf „/artikel“", "533 MB", "≤ 98 MB"],
  ["fotos_artikel_erster", "  … Spitze beim ersten Besuch von „/artikel“", "540 MB", ""],
  ["sicherung_spitze", "  Speicherspitze dabei über dem Stand davor ÷ Dateigröße", "2,7×", "≤ 2×"],
];

// Shell figures do not depend on the data set: they stand in every column.
const OHNE_GROESSE = new Set(["serve_seq", "serve_par", "artikel_ruhe_cpu"]);

const datei = process.argv[2] ?? process.env.BENCH_ERGEBNIS;
if (!datei || !existsSync(datei)) {
  console.error("Keine festgehaltenen Zahlen gefunden.");
  process.exit(1);
}
const werte = new Map();
for (const zeile of readFileSync(datei, "utf8").split("\n")) {
  if (!zeile.trim()) continue;
  const { groesse, schluessel, wert } = JSON.parse(zeile);
  werte.set(`${groesse}/${schluessel}`, wert);
}
const groessen = Object.keys(GROESSEN).filter((g) =>
  [...werte.keys()].some((k) => k.startsWith(g + "/") && !OHNE_GROESSE.has(k.split("/")[1])),
);

function text(schluessel, wert) {
  if (wert === undefined) return "–";
  if (schluessel.startsWith("fotos_")) return `${(wert / 1048576).toFixed(0)} MB`;
  if (OHNE_GROESSE.has(schluessel) || schluessel.endsWith("_spitze")) {
    return wert.toFixed(2).replace(".", ",") + "×";
  }
  return wert >= 1000 ? (wert / 1000).toFixed(2).replace(".", ",") + " s" : wert.toFixed(0) + " ms";
}

const tausender = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ".");
const kopf = groessen.map((g) => {
  const z = GROESSEN[g];
  return `${tausender(z.artikel)} Artikel, ${tausender(z.bewegungen)} Bewegungen`;
});
const zeilen = ZEILEN.map(([schluessel, was, vorher, ziel]) => [
  was,
  vorher,
  ...groessen.map((g) =>
    text(schluessel, werte.get(`${OHNE_GROESSE.has(schluessel) ? "normal" : g}/${schluessel}`)),
  ),
  ziel,
]);
const alle = [["Messung", "Vorher", ...kopf, "Ziel"], ...zeilen];
const breiten = alle[0].map((_, i) => Math.max(...alle.map((z) => z[i].length)));
const linie = (z) => "| " + z.map((x, i) => x.padEnd(breiten[i])).join(" | ") + " |";
console.log("");
console.log(linie(alle[0]));
console.log("|" + breiten.map((b) => "-".repeat(b + 2)).join("|") + "|");
for (const z of zeilen) console.log(linie(z));

// The long jobs and heavy pages on disk, the two engines side by side (bench/lange-jobs.bench.ts).
const PLATTE = [
  ["artikel_nav", "„/artikel“: Navigation → Liste gemalt"],
  ["dashboard_kpi", "„/dashboard“: Navigation → Kennzahlen gemalt"],
  ["dashboard_empf", "„/dashboard“: Navigation → Empfehlungen gemalt"],
  // Chromium runs headless: its label figure is the page's first frame after the label.
  ["download_schirm", "„Sicherung (JSON)“: Klick → Arbeitszeichen auf dem Schirm (Ziel ≤ 100 ms)"],
  ["download_zeichen", "  Klick → Arbeitszeichen, erstes Bild nach der Uhr der Seite"],
  ["download_belegt", "  längste Zeit, die die Seite selbst belegt war (Ziel ≤ 250 ms)"],
  ["sicherung_datei", "Wiederherstellen aus Datei: Antwort → Hinweis"],
  ["sicherung_erstes_bild", "  Antwort → erstes Bild"],
  ["sicherung_luecke", "  danach längste Lücke zwischen zwei Bildern"],
  ["sicherung_belegt", "  längste Zeit, die die Seite selbst belegt war (Ziel ≤ 250 ms)"],
  ["sicherung_boden", "  IndexedDB allein: dieselben Datensätze schreiben"],
  ["speicher_nachher", "  Seitenprozess 30 s nach dem Ende"],
  ["speicher_neu_geladen", "  Seitenprozess danach neu geladen"],
  ["cloud_laden", "Cloud-Sicherung laden"],
  ["cloud_erstes_bild", "  Aufruf → erstes Bild"],
  ["cloud_luecke", "  danach längste Lücke zwischen zwei Bildern"],
  ["cloud_belegt", "  längste Zeit, die die Seite selbst belegt war"],
  ["alle_loeschen", "„Alle Daten löschen“: zweite Antwort → Hinweis"],
  ["loeschen_erstes_bild", "  Antwort → erstes Bild"],
  ["loeschen_luecke", "  danach längste Lücke zwischen zwei Bildern"],
  ["loeschen_belegt", "  längste Zeit, die die Seite selbst belegt war"],
  ["loeschen_boden", "  IndexedDB allein: die vier Tabellen leeren"],
  [
    "beispiel_schirm",
    "„Beispieldaten laden“: Klick → Arbeitszeichen auf dem Schirm (Ziel ≤ 100 ms)",
  ],
  ["beispiel_zeichen", "  Klick → Arbeitszeichen, erstes Bild nach der Uhr der Seite"],
  ["beispiel_belegt", "  längste Zeit, die die Seite selbst belegt war, bis die Karte geht"],
];
if ([...werte.keys()].some((k) => k.startsWith("normal/platte_"))) {
  const zelle = (art, k) => {
    const w = werte.get(`normal/platte_${art}_${k}`);
    if (w === undefined) return "–";
    if (k.startsWith("speicher")) return `${(w / 1048576).toFixed(0)} MB`;
    return text(k, w);
  };
  const tafel = [
    ["Lange Arbeiten, Daten auf der Platte", "Chromium", "Desktopprogramm (WebKitGTK)"],
    ...PLATTE.map(([k, was]) => [was, zelle("chromium", k), zelle("desktop", k)]),
  ];
  const b = tafel[0].map((_, i) => Math.max(...tafel.map((z) => z[i].length)));
  const l = (z) => "| " + z.map((x, i) => x.padEnd(b[i])).join(" | ") + " |";
  console.log("");
  console.log(l(tafel[0]));
  console.log("|" + b.map((x) => "-".repeat(x + 2)).join("|") + "|");
  for (const z of tafel.slice(1)) console.log(l(z));
}

"use client";
import { Download, LoaderCircle, Upload } from "lucide-react";
import { useRef, useState } from "react";
import { FEHLER_TEXTE } from "@/basis/fehler";
import { artikelCsv, artikelCsvImport, csvTextDekodieren } from "@/documents/csv";
import { artikelCsvDateiname, CSV_TYP, dateiHerunterladen } from "@/documents/download";
import {
  browserWandler,
  KEINE_SICHERUNG,
  sicherungEinspielen,
  sicherungHerunterladen,
} from "@/documents/sicherung";
import { meldeFehler, melden } from "@/basis/meldung";
import { DateiWahl } from "./DateiWahl";
import { csvImportHinweis } from "./einstellungen";
import { Karte } from "./Karte";

const WIEDERHERSTELLEN_FRAGE =
  "Achtung: Die Wiederherstellung ERSETZT alle vorhandenen Daten (Sektionen, Artikel, Bewegungen, Inventuren). Fortfahren?";

/** Backup and article CSV, both ways. */
export function DatenKarte({ zeigeHinweis }: { zeigeHinweis: (text: string) => void }) {
  const [sichert, setSichert] = useState(false);
  // Rows worked through and rows of the file while a CSV import runs.
  const [importStand, setImportStand] = useState<[number, number] | null>(null);
  // Records written and records of the file while a restore writes them.
  const [wiederherstellStand, setWiederherstellStand] = useState<[number, number] | null>(null);
  const sicherungWahl = useRef<HTMLInputElement>(null);
  const csvWahl = useRef<HTMLInputElement>(null);

  // Download names carry the date of the click: a page left open past midnight names the file
  // with the new day.
  async function sichern() {
    const geklickt = new Date();
    setSichert(true);
    try {
      await sicherungHerunterladen(geklickt);
    } catch (err) {
      meldeFehler(err, "sicherungMisslungen");
    } finally {
      setSichert(false);
    }
  }

  async function csvHerunterladen() {
    const geklickt = new Date();
    dateiHerunterladen(await artikelCsv(), artikelCsvDateiname(geklickt), CSV_TYP);
  }

  async function wiederherstellen(datei: File) {
    if (!window.confirm(WIEDERHERSTELLEN_FRAGE)) return;
    try {
      await sicherungEinspielen(await datei.text(), browserWandler, (n, von) =>
        setWiederherstellStand([n, von]),
      );
      zeigeHinweis("Sicherung erfolgreich wiederhergestellt. ✓");
    } catch (err) {
      // A file that is not JSON at all is no backup either; the parser's own text is English.
      if (err instanceof SyntaxError) melden(FEHLER_TEXTE.importMisslungen + KEINE_SICHERUNG);
      else meldeFehler(err, "importMisslungen");
    } finally {
      setWiederherstellStand(null);
    }
  }

  async function importieren(datei: File) {
    try {
      // Spreadsheet programs save in UTF-8 or UTF-16 or in the Windows code page: the bytes decide.
      const ergebnis = await artikelCsvImport(
        csvTextDekodieren(await datei.arrayBuffer()),
        (n, von) => setImportStand([n, von]),
      );
      zeigeHinweis(csvImportHinweis(ergebnis.angelegt, ergebnis.uebersprungen));
    } catch (err) {
      meldeFehler(err, "csvImportMisslungen");
    } finally {
      setImportStand(null);
    }
  }

  return (
    <Karte titel="Daten & Sicherung">
      <p className="mb-3 text-sm text-mut">
        Alle Daten liegen lokal in diesem Browser. Regelmäßige JSON-Sicherungen werden empfohlen.
      </p>
      <div className="flex flex-wrap gap-2">
        <button type="button" className="btn" disabled={sichert} onClick={() => void sichern()}>
          {sichert ? (
            <LoaderCircle size={15} className="animate-spin" aria-hidden="true" />
          ) : (
            <Download size={15} aria-hidden="true" />
          )}{" "}
          Sicherung (JSON)
        </button>
        <button type="button" className="btn" onClick={() => void csvHerunterladen()}>
          <Download size={15} aria-hidden="true" /> Artikelliste (CSV)
        </button>
        <button type="button" className="btn" onClick={() => sicherungWahl.current?.click()}>
          <Upload size={15} aria-hidden="true" /> Sicherung wiederherstellen
        </button>
        <button type="button" className="btn" onClick={() => csvWahl.current?.click()}>
          <Upload size={15} aria-hidden="true" /> Artikel aus CSV importieren
        </button>
      </div>
      {/* The media types beside the extensions: the desktop program's file chooser learns only those. */}
      <DateiWahl
        ref={sicherungWahl}
        accept=".json,application/json"
        label="Sicherungsdatei"
        onDatei={(d) => void wiederherstellen(d)}
      />
      <DateiWahl
        ref={csvWahl}
        accept=".csv,.txt,text/csv,text/plain"
        label="CSV-Datei"
        onDatei={(d) => void importieren(d)}
      />
      {wiederherstellStand && (
        <p className="mt-3 text-sm text-mut tabular-nums" aria-live="polite">
          {`Wiederherstellung: ${wiederherstellStand[0]} von ${wiederherstellStand[1]} Datensätzen`}
        </p>
      )}
      {importStand && (
        <p className="mt-3 text-sm text-mut tabular-nums" aria-live="polite">
          {`CSV-Import: ${importStand[0]} von ${importStand[1]} Zeilen`}
        </p>
      )}
      <p className="mt-3 text-xs text-mut">
        CSV-Format: Artikelnummer;Name;Sektion;Menge;Einheit;Mindestbestand;Lagerort;Preis;Notiz
      </p>
    </Karte>
  );
}

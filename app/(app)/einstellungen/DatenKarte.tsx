"use client";
import { Download, LoaderCircle, Upload } from "lucide-react";
import { useRef, useState } from "react";
import { artikelCsv, artikelCsvImport } from "@/documents/csv";
import { artikelCsvDateiname, CSV_TYP, dateiHerunterladen } from "@/documents/download";
import {
  KEINE_SICHERUNG,
  sicherungEinspielen,
  sicherungHerunterladen,
} from "@/documents/sicherung";
import { DateiWahl } from "./DateiWahl";
import { csvImportHinweis, meldung } from "./einstellungen";
import { Karte } from "./Karte";

const WIEDERHERSTELLEN_FRAGE =
  "Achtung: Die Wiederherstellung ERSETZT alle vorhandenen Daten (Sektionen, Artikel, Bewegungen, Inventuren). Fortfahren?";

/** Backup and article CSV, both ways. */
export function DatenKarte({ zeigeHinweis }: { zeigeHinweis: (text: string) => void }) {
  // Download names carry the date of the moment the page was drawn.
  const [gezeichnet] = useState(() => new Date());
  const [sichert, setSichert] = useState(false);
  // Rows worked through and rows of the file while a CSV import runs.
  const [importStand, setImportStand] = useState<[number, number] | null>(null);
  const sicherungWahl = useRef<HTMLInputElement>(null);
  const csvWahl = useRef<HTMLInputElement>(null);

  async function sichern() {
    setSichert(true);
    try {
      await sicherungHerunterladen(gezeichnet);
    } catch (err) {
      window.alert("Sicherung fehlgeschlagen: " + meldung(err));
    } finally {
      setSichert(false);
    }
  }

  async function csvHerunterladen() {
    dateiHerunterladen(await artikelCsv(), artikelCsvDateiname(gezeichnet), CSV_TYP);
  }

  async function wiederherstellen(datei: File) {
    if (!window.confirm(WIEDERHERSTELLEN_FRAGE)) return;
    try {
      await sicherungEinspielen(await datei.text());
      zeigeHinweis("Sicherung erfolgreich wiederhergestellt. ✓");
    } catch (err) {
      // A file that is not JSON at all is no backup either; the parser's own text is English.
      const text = err instanceof SyntaxError ? KEINE_SICHERUNG : meldung(err);
      window.alert("Import fehlgeschlagen: " + text);
    }
  }

  async function importieren(datei: File) {
    try {
      const ergebnis = await artikelCsvImport(await datei.text(), (n, von) =>
        setImportStand([n, von]),
      );
      zeigeHinweis(csvImportHinweis(ergebnis.angelegt, ergebnis.uebersprungen));
    } catch (err) {
      window.alert("CSV-Import fehlgeschlagen: " + meldung(err));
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
      <DateiWahl
        ref={sicherungWahl}
        accept=".json"
        label="Sicherungsdatei"
        onDatei={(d) => void wiederherstellen(d)}
      />
      <DateiWahl
        ref={csvWahl}
        accept=".csv,.txt"
        label="CSV-Datei"
        onDatei={(d) => void importieren(d)}
      />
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

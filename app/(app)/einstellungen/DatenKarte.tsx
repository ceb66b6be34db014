"use client";
import { Download, Upload } from "lucide-react";
import { useRef } from "react";
import { FEHLER_TEXTE } from "@/basis/fehler";
import { artikelCsv, artikelCsvImport, csvTextDekodieren } from "@/documents/csv";
import { artikelCsvDateiname, CSV_TYP, dateiHerunterladen } from "@/documents/download";
import {
  fehlendeDateienHinweis,
  KEINE_SICHERUNG,
  sicherungHerunterladen,
} from "@/documents/sicherung";
import { sicherungDateiEinspielen } from "@/documents/sicherungDatei";
import { meldeFehler, melden } from "@/basis/meldung";
import { ArbeitsKnopf } from "@/frame/ArbeitsKnopf";
import { useArbeit } from "@/frame/useArbeit";
import { DateiWahl } from "./DateiWahl";
import { csvImportHinweis } from "./einstellungen";
import { Karte } from "./Karte";

const WIEDERHERSTELLEN_FRAGE =
  "Achtung: Die Wiederherstellung ERSETZT alle vorhandenen Daten (Sektionen, Artikel, Bewegungen, Inventuren). Fortfahren?";

const WIEDERHERSTELLUNG = ["wiederherstellen"] as const;
const CSV_IMPORT = ["csvImport"] as const;

/** Backup and article CSV, both ways. */
export function DatenKarte({ zeigeHinweis }: { zeigeHinweis: (text: string) => void }) {
  // Only reads: this page's own job; the others take the data set.
  const sicherung = useArbeit();
  // While it runs the frame shows its stand in place of the page.
  const wiederherstellung = useArbeit(WIEDERHERSTELLUNG);
  // Its stand: rows worked through and rows of the file while a CSV import runs.
  const csvImport = useArbeit(CSV_IMPORT);
  const importStand = csvImport.stand;
  const sicherungWahl = useRef<HTMLInputElement>(null);
  const csvWahl = useRef<HTMLInputElement>(null);

  // Download names carry the date of the click: a page left open past midnight names the file
  // with the new day.
  function sichern() {
    const geklickt = new Date();
    return sicherung.starten(async () => {
      try {
        const fehlend = await sicherungHerunterladen(geklickt);
        if (fehlend.length > 0) melden(fehlendeDateienHinweis("Sicherung", fehlend));
      } catch (err) {
        meldeFehler(err, "sicherungMisslungen");
      }
    });
  }

  async function csvHerunterladen() {
    const geklickt = new Date();
    dateiHerunterladen(await artikelCsv(), artikelCsvDateiname(geklickt), CSV_TYP);
  }

  function wiederherstellen(datei: File) {
    return wiederherstellung.starten(
      async (melde) => {
        try {
          await sicherungDateiEinspielen(datei, melde);
          zeigeHinweis("Sicherung erfolgreich wiederhergestellt. ✓");
        } catch (err) {
          // A file that is not JSON at all is no backup either; the parser's own text is English.
          if (err instanceof SyntaxError) melden(FEHLER_TEXTE.importMisslungen + KEINE_SICHERUNG);
          else meldeFehler(err, "importMisslungen");
        }
      },
      { fragen: [WIEDERHERSTELLEN_FRAGE] },
    );
  }

  function importieren(datei: File) {
    return csvImport.starten(async (melde) => {
      try {
        // Spreadsheet programs save in UTF-8 or UTF-16 or in the Windows code page: the bytes
        // decide.
        const ergebnis = await artikelCsvImport(
          csvTextDekodieren(await datei.arrayBuffer()),
          melde,
        );
        zeigeHinweis(
          csvImportHinweis(ergebnis.angelegt, ergebnis.uebersprungen, ergebnis.unlesbar),
        );
      } catch (err) {
        meldeFehler(err, "csvImportMisslungen");
      }
    });
  }

  return (
    <Karte titel="Daten & Sicherung">
      <p className="mb-3 text-sm text-mut">
        Alle Daten liegen lokal in diesem Browser. Regelmäßige JSON-Sicherungen werden empfohlen.
      </p>
      <div className="flex flex-wrap gap-2">
        <ArbeitsKnopf
          arbeitet={sicherung.art !== null}
          arbeitsText="Sicherung wird erstellt …"
          icon={<Download size={15} aria-hidden="true" />}
          onClick={() => void sichern()}
        >
          Sicherung (JSON)
        </ArbeitsKnopf>
        <button type="button" className="btn" onClick={() => void csvHerunterladen()}>
          <Download size={15} aria-hidden="true" /> Artikelliste (CSV)
        </button>
        <ArbeitsKnopf
          arbeitet={wiederherstellung.art !== null}
          disabled={wiederherstellung.belegt}
          arbeitsText="Wird wiederhergestellt …"
          icon={<Upload size={15} aria-hidden="true" />}
          onClick={() => sicherungWahl.current?.click()}
        >
          Sicherung wiederherstellen
        </ArbeitsKnopf>
        <ArbeitsKnopf
          arbeitet={csvImport.art !== null}
          disabled={csvImport.belegt}
          arbeitsText="Wird importiert …"
          icon={<Upload size={15} aria-hidden="true" />}
          onClick={() => csvWahl.current?.click()}
        >
          Artikel aus CSV importieren
        </ArbeitsKnopf>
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

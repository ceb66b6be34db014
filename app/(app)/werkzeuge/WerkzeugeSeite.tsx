"use client";
import {
  AlertTriangle,
  ArrowUpRight,
  CheckCircle2,
  Plus,
  QrCode,
  ScanLine,
  Wrench,
  type LucideIcon,
} from "lucide-react";
import { useCallback, useMemo, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { ScannerDialog } from "@/articles/ScannerDialog";
import {
  druckeEtikettenBogen,
  druckeWerkzeugEtikett,
  werkzeugEtikett,
} from "@/documents/etiketten";
import { aktionAusfuehren } from "@/frame/aktion";
import { FilterChips } from "@/frame/FilterChips";
import { SuchFeld } from "@/frame/Formular";
import { KpiKarte } from "@/frame/KpiKarte";
import { meldeFehler, melden } from "@/basis/meldung";
import { useUebergabe, useUebergabeAnwenden, type Uebergabe } from "@/frame/uebergabe";
import { SeitenKopf } from "@/frame/SeitenKopf";
import { pdfErstellen, PdfKnopf } from "@/frame/PdfKnopf";
import { werkzeugStatusLabel } from "@/basis/labels";
import type { Werkzeug } from "@/basis/typen";
import {
  useWerkzeugeNachName,
  werkzeugLoeschen,
  werkzeugStatusSetzen,
  werkzeugZuruecknehmen,
} from "@/store/werkzeuge";
import { AusgabeDialog } from "./AusgabeDialog";
import {
  kennzahlen,
  loeschenFrage,
  scanAntwort,
  STATUS_REIHE,
  verleihlistePdf,
  type Kennzahlen,
  werkzeugeFiltern,
  type StatusFilter,
} from "./liste";
import { VerleihHistorie } from "./VerleihHistorie";
import { WerkzeugDialog } from "./WerkzeugDialog";
import { WerkzeugTabelle, type WerkzeugAktionen } from "./WerkzeugTabelle";

const FILTER: readonly StatusFilter[] = ["alle", ...STATUS_REIHE];

const KARTEN: readonly { label: string; feld: keyof Kennzahlen; Icon: LucideIcon; ton: string }[] =
  [
    { label: "Verfügbar", feld: "verfuegbar", Icon: CheckCircle2, ton: "text-ok" },
    { label: "Verliehen", feld: "verliehen", Icon: ArrowUpRight, ton: "text-acc" },
    { label: "Überfällig", feld: "ueberfaellig", Icon: AlertTriangle, ton: "text-bad" },
    { label: "Wartung / defekt", feld: "wartungDefekt", Icon: Wrench, ton: "text-warn" },
  ];

export function WerkzeugeSeite() {
  const alle = useWerkzeugeNachName();
  const start = useUebergabe("/werkzeuge");
  if (!alle || !start) return null;
  return <Werkzeuge alle={alle} start={start} />;
}

type Dialog =
  | { art: "keiner" }
  | { art: "bearbeiten"; werkzeug: Werkzeug | null }
  | { art: "ausgeben"; werkzeug: Werkzeug }
  | { art: "historie"; werkzeug: Werkzeug };

const KEINER: Dialog = { art: "keiner" };

function Werkzeuge({ alle, start }: { alle: Werkzeug[]; start: Uebergabe }) {
  const [filter, setFilter] = useState<StatusFilter>("alle");
  const [suche, setSuche] = useState(() => start.q ?? "");
  const [dialog, setDialog] = useState<Dialog>(() =>
    start.neu ? { art: "bearbeiten", werkzeug: null } : KEINER,
  );
  const [scannerOffen, setScannerOffen] = useState(() => start.scan);
  useUebergabeAnwenden(start, (u) => {
    if (u.q !== null) {
      // The chosen tool must show whatever its status.
      setSuche(u.q);
      setFilter("alle");
    }
    if (u.neu) setDialog({ art: "bearbeiten", werkzeug: null });
    if (u.scan) setScannerOffen(true);
  });

  // A scan answers on the newest list, not on the one of the render that opened the scanner.
  const neueste = useRef(alle);
  neueste.current = alle;

  const gezeigt = useMemo(() => werkzeugeFiltern(alle, filter, suche), [alle, filter, suche]);
  const zahlen = kennzahlen(alle);

  const aktionen = useMemo<WerkzeugAktionen>(
    () => ({
      zuruecknehmen: (w) => void aktionAusfuehren(() => werkzeugZuruecknehmen(w.id)),
      instand: (w) => void aktionAusfuehren(() => werkzeugStatusSetzen(w.id, "verfuegbar")),
      ausgeben: (werkzeug) => setDialog({ art: "ausgeben", werkzeug }),
      etikett: (w) => druckeWerkzeugEtikett(w).catch((fehler: unknown) => meldeFehler(fehler)),
      historie: (werkzeug) => setDialog({ art: "historie", werkzeug }),
      bearbeiten: (werkzeug) => setDialog({ art: "bearbeiten", werkzeug }),
      loeschen: (w) =>
        void aktionAusfuehren(async () => {
          if (w.status === "verliehen")
            return { fehler: "Bitte zuerst zurücknehmen, dann löschen." };
          return window.confirm(loeschenFrage(w)) ? werkzeugLoeschen(w.id) : {};
        }),
    }),
    [],
  );

  // A dialog shows the tool as it is stored now, not as it was when the dialog opened.
  const aktuell = (w: Werkzeug) => alle.find((x) => x.id === w.id) ?? w;

  const neu = useCallback(() => setDialog({ art: "bearbeiten", werkzeug: null }), []);
  const schliessen = useCallback(() => setDialog(KEINER), []);

  const gescannt = useCallback((text: string) => {
    // The scanner leaves the screen before any question is asked.
    flushSync(() => setScannerOffen(false));
    const antwort = scanAntwort(neueste.current, text);
    if (antwort.art === "meldung") melden(antwort.text);
    else if (antwort.art === "ausgeben") setDialog({ art: "ausgeben", werkzeug: antwort.werkzeug });
    else if (window.confirm(antwort.frage)) {
      void aktionAusfuehren(() => werkzeugZuruecknehmen(antwort.werkzeug.id));
    }
  }, []);

  function listeAlsPdf() {
    const liste = verleihlistePdf(alle);
    pdfErstellen(({ pdfListe }) => pdfListe(liste));
  }

  return (
    <div className="space-y-4">
      <SeitenKopf
        titel="Werkzeuge"
        text="Geräteverleih im Griff: Wer hat was mitgenommen – und wann kommt es zurück?"
      >
        <div className="flex flex-wrap gap-2">
          <PdfKnopf
            text="Liste als PDF"
            titel="Verleihliste als PDF (wer hat was – zum Aushängen)"
            onClick={listeAlsPdf}
          />
          <button
            type="button"
            className="btn"
            title="QR-Etiketten der angezeigten Werkzeuge als Bogen drucken"
            onClick={() => {
              druckeEtikettenBogen(gezeigt.map(werkzeugEtikett)).catch(meldeFehler);
            }}
          >
            <QrCode size={16} aria-hidden="true" />
            {`Etiketten (${gezeigt.length})`}
          </button>
          <button
            type="button"
            className="btn"
            title="Werkzeug-Etikett scannen und sofort aus- oder zurückbuchen"
            onClick={() => setScannerOffen(true)}
          >
            <ScanLine size={16} aria-hidden="true" />
            Scannen
          </button>
          <button type="button" className="btn btn-acc" onClick={neu}>
            <Plus size={16} aria-hidden="true" />
            Neues Werkzeug
          </button>
        </div>
      </SeitenKopf>

      {/* Four in a row wherever the page is wide enough for them, beside the sidebar too: in a
          low window the list below then starts high enough to show its rows. */}
      <div className="@container">
        <div className="grid grid-cols-2 gap-3 @2xl:grid-cols-4">
          {KARTEN.map(({ label, feld, Icon, ton }) => (
            <KpiKarte
              key={label}
              label={label}
              wert={String(zahlen[feld])}
              icon={<Icon size={16} className={ton} aria-hidden="true" />}
            />
          ))}
        </div>
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <FilterChips<StatusFilter>
          werte={FILTER}
          gewaehlt={filter}
          text={(f) => (f === "alle" ? "Alle" : werkzeugStatusLabel[f])}
          onWahl={setFilter}
        />
        <SuchFeld
          className="ml-auto min-w-56 flex-1 sm:max-w-xs"
          aria-label="Werkzeuge suchen"
          placeholder="Name, Nummer, Ausleiher …"
          value={suche}
          onChange={(e) => setSuche(e.target.value)}
        />
      </div>

      {gezeigt.length > 0 ? (
        <WerkzeugTabelle zeilen={gezeigt} aktionen={aktionen} />
      ) : alle.length === 0 ? (
        <div className="card p-10 text-center">
          <p className="font-medium">Noch keine Werkzeuge angelegt.</p>
          <p className="mx-auto mt-2 max-w-lg text-sm text-mut">
            Legen Sie Ihre Geräte, Maschinen und Werkzeuge an. Beim Ausleihen halten Sie fest, wer
            sie mitnimmt und bis wann – überfällige sehen Sie sofort.
          </p>
          <button type="button" className="btn btn-acc mt-4" onClick={neu}>
            <Plus size={16} aria-hidden="true" />
            Erstes Werkzeug anlegen
          </button>
        </div>
      ) : (
        <div className="card p-10 text-center">
          <p className="font-medium">Keine Treffer.</p>
        </div>
      )}

      {dialog.art === "bearbeiten" && (
        <WerkzeugDialog
          werkzeug={dialog.werkzeug && aktuell(dialog.werkzeug)}
          onClose={schliessen}
        />
      )}
      {dialog.art === "ausgeben" && (
        <AusgabeDialog werkzeug={aktuell(dialog.werkzeug)} onClose={schliessen} />
      )}
      {dialog.art === "historie" && (
        <VerleihHistorie werkzeug={aktuell(dialog.werkzeug)} onClose={schliessen} />
      )}
      {scannerOffen && <ScannerDialog onResult={gescannt} onClose={() => setScannerOffen(false)} />}
    </div>
  );
}

"use client";
import { CircleCheck, ClipboardList, X } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { ArbeitsKnopf } from "@/frame/ArbeitsKnopf";
import { SuchFeld } from "@/frame/Formular";
import { useArbeit, useLaufendeArbeit } from "@/frame/useArbeit";
import { SeitenKopf } from "@/frame/SeitenKopf";
import { meldeFehler, melden } from "@/basis/meldung";
import { useArtikelListe, useSektionen } from "@/store/artikel";
import { formatDatumZeit } from "@/basis/format";
import {
  INVENTUR_SCHLUESSEL,
  inventurAbschliessen,
  inventurKoepfeVorlesen,
  inventurKorrekturenBuchen,
  offeneDatenbank,
  sitzungBeenden,
  sitzungLesen,
  sitzungStarten,
  zaehlungSchreiben,
  type InventurSitzung,
  type SitzungsStand,
} from "@/store/inventur";
import type { ArtikelEintrag, Sektion } from "@/basis/typen";
import { InventurHistorie } from "./InventurHistorie";
import {
  abschlussBerechnen,
  abschlussFrage,
  abschlussInStapelnAusfuehren,
  fortschritt,
  gruppieren,
  nachNummerFortschreiben,
  NICHTS_GEZAEHLT,
  sollText,
  type Sortierung,
} from "./zaehlung";
import { ZaehlListe } from "./ZaehlListe";
import { artikelFuerSeiteVorlesen } from "../vorlesen";

artikelFuerSeiteVorlesen();

/**
 * The stored running count, read after mounting (`undefined` before) and again whenever another
 * window of the origin changes it.
 */
function useSitzung(dbName: string): [SitzungsStand | undefined, (s: SitzungsStand) => void] {
  const [stand, setStand] = useState<SitzungsStand>();
  useEffect(() => {
    setStand(sitzungLesen(dbName));
    const aufSpeicher = (e: StorageEvent) => {
      if (e.storageArea !== localStorage) return;
      if (e.key === INVENTUR_SCHLUESSEL || e.key === null) setStand(sitzungLesen(dbName));
    };
    window.addEventListener("storage", aufSpeicher);
    return () => window.removeEventListener("storage", aufSpeicher);
  }, [dbName]);
  // A finish started by an earlier mounting of the page ends the count without this one.
  const frei = useLaufendeArbeit(dbName) === null;
  useEffect(() => {
    if (frei) setStand(sitzungLesen(dbName));
  }, [frei, dbName]);
  return [stand, setStand];
}

export function InventurSeite() {
  const dbName = useMemo(() => offeneDatenbank(), []);
  const sektionen = useSektionen();
  const artikel = useArtikelListe();
  const [stand, setStand] = useSitzung(dbName);
  if (!sektionen || !artikel || !stand) return null;
  if (stand.art === "eigen") {
    return (
      <Laufend
        sitzung={stand.sitzung}
        sektionen={sektionen}
        artikel={artikel}
        dbName={dbName}
        setStand={setStand}
      />
    );
  }
  return (
    <StartAnsicht
      artikelAnzahl={artikel.length}
      fremd={stand.art === "fremd"}
      onStart={() => {
        // Another data set's count shares the one key of the device: replacing it loses it.
        if (stand.art === "fremd" && !window.confirm(FREMD_ERSETZEN)) return;
        setStand({ art: "eigen", sitzung: sitzungStarten(dbName) });
      }}
    />
  );
}

const KOEPFE_HALTEN_MS = 5000;
const ABSCHLUSS = ["inventurAbschluss"] as const;

const FREMD_HINWEIS =
  "Auf diesem Gerät läuft eine Inventur eines anderen Datenbestands; sie wird hier nicht angezeigt.";
const FREMD_ERSETZEN =
  "Auf diesem Gerät läuft eine Inventur eines anderen Datenbestands. Eine neue Inventur ersetzt sie, " +
  "ihre gezählten Werte gehen verloren. Trotzdem starten?";

function StartAnsicht({
  artikelAnzahl,
  fremd,
  onStart,
}: {
  artikelAnzahl: number;
  fremd: boolean;
  onStart: () => void;
}) {
  const leer = artikelAnzahl === 0;
  return (
    <InventurHistorie>
      <h1 className="text-2xl font-bold">Inventur</h1>
      <div className="card mx-auto max-w-xl p-8 text-center">
        <ClipboardList size={40} className="mx-auto text-acc" aria-hidden="true" />
        <h2 className="mt-3 text-lg font-semibold">Neue Inventur starten</h2>
        <p className="mt-2 text-sm text-mut">
          Du gehst alle Artikel durch und trägst die gezählten Mengen ein. Beim Abschluss werden
          Differenzen automatisch als Inventur-Buchungen korrigiert.
        </p>
        {fremd && <p className="mt-3 text-sm text-warn">{FREMD_HINWEIS}</p>}
        <button
          type="button"
          className="btn btn-acc mt-5"
          disabled={leer}
          title={leer ? "Erst Artikel anlegen" : undefined}
          onClick={onStart}
        >
          Inventur starten
        </button>
        {leer && <p className="mt-2 text-xs text-mut">Es sind noch keine Artikel angelegt.</p>}
      </div>
    </InventurHistorie>
  );
}

function Laufend({
  sitzung,
  sektionen,
  artikel,
  dbName,
  setStand,
}: {
  sitzung: InventurSitzung;
  sektionen: Sektion[];
  artikel: ArtikelEintrag[];
  dbName: string;
  setStand: (s: SitzungsStand) => void;
}) {
  const [filter, setFilter] = useState("");
  // While the finish books, the list shows the articles as they were when it began: its own
  // corrections need not redraw thousands of rows one by one.
  const [eingefroren, setEingefroren] = useState<ArtikelEintrag[] | null>(null);
  // Held by the program, not by this page: left and opened again, the page shows the finish
  // still running, with the corrections booked and to book.
  const abschlussArbeit = useArbeit(ABSCHLUSS);
  const beschaeftigt = eingefroren !== null || abschlussArbeit.art !== null;
  const gebucht = abschlussArbeit.stand;
  const liste = eingefroren ?? artikel;
  const { startedAt, counts } = sitzung;

  const sortierung = useRef<Sortierung | null>(null);
  const sortiert = useMemo(() => {
    sortierung.current = nachNummerFortschreiben(sortierung.current, liste);
    return sortierung.current.sortiert;
  }, [liste]);
  const gruppen = useMemo(
    () => gruppieren(sektionen, sortiert, filter),
    [sektionen, sortiert, filter],
  );
  const stand = useMemo(() => fortschritt(liste, counts), [liste, counts]);

  const zaehlen = useCallback(
    (id: number, text: string) => setStand(zaehlungSchreiben(startedAt, id, text, dbName)),
    [startedAt, dbName, setStand],
  );
  const sollUebernehmen = useCallback(
    (a: ArtikelEintrag) => zaehlen(a.id, sollText(a.menge)),
    [zaehlen],
  );

  // The finish reads the articles as they are when it is pressed.
  const aktuelleArtikel = useRef(artikel);
  aktuelleArtikel.current = artikel;

  function abbrechen() {
    if (!window.confirm("Inventur wirklich abbrechen? Alle gezählten Werte gehen verloren."))
      return;
    sitzungBeenden(startedAt, dbName);
    setStand(sitzungLesen(dbName));
  }

  async function abschliessen() {
    const abschluss = abschlussBerechnen(aktuelleArtikel.current, counts);
    if (!abschluss) {
      melden(NICHTS_GEZAEHLT);
      return;
    }
    return abschlussArbeit.starten(
      async (melde) => {
        // A finish of another page or window may have ended this count since it was drawn.
        const jetzt = sitzungLesen(dbName);
        if (jetzt.art !== "eigen" || jetzt.sitzung.startedAt !== startedAt) {
          setStand(jetzt);
          return;
        }
        setEingefroren(aktuelleArtikel.current);
        // The list of finished counts shows next: its heads are read while the corrections book.
        const koepfeLoslassen = inventurKoepfeVorlesen();
        try {
          await abschlussInStapelnAusfuehren(
            abschluss,
            startedAt,
            (stapel) => inventurKorrekturenBuchen(startedAt, stapel),
            inventurAbschliessen,
            { fortschritt: melde },
          );
          sitzungBeenden(startedAt, dbName);
          setStand(sitzungLesen(dbName));
        } catch (fehler) {
          // Corrections booked so far stay; the count stays open, and a new finish books only
          // what still differs.
          meldeFehler(fehler, "inventurNichtAbgeschlossen");
        } finally {
          setEingefroren(null);
          // Held until the list has mounted and taken the heads over.
          window.setTimeout(koepfeLoslassen, KOEPFE_HALTEN_MS);
        }
      },
      { fragen: [abschlussFrage(abschluss)] },
    );
  }

  return (
    <div className="space-y-4">
      <SeitenKopf titel="Inventur läuft" text={"Gestartet am " + formatDatumZeit(startedAt)}>
        <div className="flex flex-wrap gap-2">
          <button type="button" className="btn btn-danger" onClick={abbrechen}>
            <X size={16} aria-hidden="true" />
            Abbrechen
          </button>
          <ArbeitsKnopf
            className="btn btn-acc"
            arbeitet={beschaeftigt}
            disabled={stand.gezaehlt === 0 || abschlussArbeit.belegt}
            arbeitsText="Wird abgeschlossen …"
            icon={<CircleCheck size={16} aria-hidden="true" />}
            onClick={() => void abschliessen()}
          >
            Abschließen
          </ArbeitsKnopf>
        </div>
      </SeitenKopf>

      {gebucht && gebucht[1] > 0 && (
        <p role="status" className="text-sm text-mut tabular-nums">
          {`Korrekturen gebucht: ${gebucht[0]} von ${gebucht[1]}`}
        </p>
      )}

      <div className="card p-4">
        <div className="flex items-center justify-between gap-3 text-sm">
          <span className="font-medium">Fortschritt</span>
          <span className="text-mut tabular-nums">
            {`${stand.gezaehlt} / ${stand.gesamt} gezählt (${stand.prozent} %)`}
          </span>
        </div>
        <div
          className="mt-2 h-2 overflow-hidden rounded-full bg-bg2"
          role="progressbar"
          aria-label="Fortschritt"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={stand.prozent}
        >
          <div className="h-full rounded-full bg-acc" style={{ width: `${stand.prozent}%` }} />
        </div>
      </div>

      <SuchFeld
        className="max-w-md"
        aria-label="Artikel filtern"
        placeholder="Artikel filtern …"
        value={filter}
        onChange={(e) => setFilter(e.target.value)}
      />

      <ZaehlListe gruppen={gruppen} counts={counts} onZaehlen={zaehlen} onSoll={sollUebernehmen} />
    </div>
  );
}

"use client";
import { AlertTriangle, Plus, QrCode, ScanLine } from "lucide-react";
import { useCallback, useEffect, useMemo, useState } from "react";
import { ArtikelDetail } from "@/articles/ArtikelDetail";
import { ArtikelBearbeiten, ArtikelDialog } from "@/articles/ArtikelDialog";
import type { Richtung } from "@/articles/buchung";
import { artikelLoeschenFrage } from "@/articles/formular";
import {
  artikelFiltern,
  artikelMitNummer,
  artikelSortieren,
  enterZiel,
  istSortSchluessel,
  sortOptionen,
  suchtexteVorbereiten,
  zeilenText,
  type SortSchluessel,
} from "@/articles/liste";
import { ScannerDialog } from "@/articles/ScannerDialog";
import { artikelEtikett, druckeEtikettenBogen } from "@/documents/etiketten";
import { SuchFeld } from "@/frame/Formular";
import { meldeFehler } from "@/basis/meldung";
import { useUebergabe, useUebergabeAnwenden, type Uebergabe } from "@/frame/uebergabe";
import { artikelLoeschen, useArtikelListe, useSektionen } from "@/store/artikel";
import { imLeerlauf } from "@/store/leerlauf";
import type { ArtikelEintrag, Sektion } from "@/basis/typen";
import { ArtikelTabelle, type ZeilenAktionen } from "./ArtikelTabelle";
import { BuchungDialog } from "./BuchungDialog";
import { artikelFuerSeiteVorlesen } from "../vorlesen";

artikelFuerSeiteVorlesen();

type DialogZustand =
  | { art: "keiner" }
  | { art: "neu" }
  | { art: "bearbeiten"; artikel: ArtikelEintrag }
  | { art: "buchen"; artikel: ArtikelEintrag; richtung: Richtung }
  | { art: "detail"; artikel: ArtikelEintrag };

const KEINER: DialogZustand = { art: "keiner" };

function sektionAus(u: Uebergabe): number | null {
  const s = u.param.get("s");
  return s ? Number(s) : null;
}

export function ArtikelSeite() {
  const alle = useArtikelListe();
  const sektionen = useSektionen();
  const start = useUebergabe("/artikel");
  if (!alle || !sektionen || !start) return null;
  return <ArtikelListe alle={alle} sektionen={sektionen} start={start} />;
}

function ArtikelListe({
  alle,
  sektionen,
  start,
}: {
  alle: ArtikelEintrag[];
  sektionen: Sektion[];
  start: Uebergabe;
}) {
  const [suche, setSuche] = useState(() => start.q ?? "");
  const [sektion, setSektion] = useState(() => sektionAus(start));
  const [nurKritische, setNurKritische] = useState(() => Boolean(start.param.get("kritisch")));
  const [sortierung, setSortierung] = useState<SortSchluessel>("nummer");
  const [dialog, setDialog] = useState<DialogZustand>(() => (start.neu ? { art: "neu" } : KEINER));
  const [scannerOffen, setScannerOffen] = useState(false);

  useUebergabeAnwenden(start, (u) => {
    if (u.q !== null) {
      // The chosen article must show: the chips give way as on a fresh opening.
      setSuche(u.q);
      setSektion(sektionAus(u));
      setNurKritische(Boolean(u.param.get("kritisch")));
    }
    if (u.neu) setDialog({ art: "neu" });
  });

  const sektionNach = useMemo(() => new Map(sektionen.map((s) => [s.id, s])), [sektionen]);
  // Sorting depends only on the data and the key, so a keystroke only filters.
  const sortiert = useMemo(() => artikelSortieren(alle, sortierung), [alle, sortierung]);
  // Built while the page is idle after painting, so that the first keystroke only filters.
  useEffect(() => imLeerlauf(() => suchtexteVorbereiten(alle)), [alle]);
  const gezeigt = useMemo(
    () => artikelFiltern(sortiert, { sektion, nurKritische, suche }),
    [sortiert, sektion, nurKritische, suche],
  );

  const schliessen = useCallback(() => setDialog(KEINER), []);
  const aktionen = useMemo<ZeilenAktionen>(
    () => ({
      detail: (artikel) => setDialog({ art: "detail", artikel }),
      buchen: (artikel, richtung) => setDialog({ art: "buchen", artikel, richtung }),
      bearbeiten: (artikel) => setDialog({ art: "bearbeiten", artikel }),
      loeschen: (artikel) => {
        if (!window.confirm(artikelLoeschenFrage(artikel))) return;
        artikelLoeschen(artikel.id).catch((err: unknown) => meldeFehler(err));
      },
    }),
    [],
  );

  function enter() {
    const ziel = enterZiel(alle, gezeigt, suche);
    if (ziel) setDialog({ art: "buchen", artikel: ziel, richtung: "entnahme" });
  }

  function gescannt(text: string) {
    setScannerOffen(false);
    setSuche(text);
    const ziel = artikelMitNummer(alle, text);
    if (ziel) setDialog({ art: "buchen", artikel: ziel, richtung: "entnahme" });
  }

  const alleChip = sektion === null && !nurKritische;
  const leerText =
    gezeigt.length > 0
      ? null
      : alle.length === 0
        ? "Noch keine Artikel – leg den ersten an!"
        : "Keine Treffer für diese Suche/Filter.";

  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-bold">Artikel</h1>
        <div className="flex flex-wrap gap-2">
          {gezeigt.length > 0 && (
            <button
              type="button"
              className="btn"
              title="QR-Etiketten der angezeigten Artikel als Bogen drucken (Filter zählt)"
              onClick={() => {
                druckeEtikettenBogen(gezeigt.map(artikelEtikett)).catch((err: unknown) =>
                  meldeFehler(err),
                );
              }}
            >
              <QrCode size={16} aria-hidden="true" />
              Etiketten ({gezeigt.length})
            </button>
          )}
          <button type="button" className="btn btn-acc" onClick={() => setDialog({ art: "neu" })}>
            <Plus size={16} aria-hidden="true" />
            Neuer Artikel
          </button>
        </div>
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <SuchFeld
          className="min-w-60 flex-1"
          aria-label="Suchen"
          placeholder="Suchen oder Barcode scannen, Enter bucht …"
          autoFokus
          value={suche}
          onChange={(e) => setSuche(e.target.value)}
          onKeyDown={(e) => {
            if (e.key !== "Enter") return;
            e.preventDefault();
            enter();
          }}
        />
        <button
          type="button"
          className="btn"
          title="Barcode mit der Kamera scannen"
          onClick={() => setScannerOffen(true)}
        >
          <ScanLine size={16} aria-hidden="true" />
          Scannen
        </button>
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <button
          type="button"
          className={`chip ${alleChip ? "chip-on" : ""}`}
          aria-pressed={alleChip}
          onClick={() => {
            setSektion(null);
            setNurKritische(false);
          }}
        >
          Alle
        </button>
        {sektionen.map((s) => (
          <button
            key={s.id}
            type="button"
            className={`chip ${sektion === s.id ? "chip-on" : ""}`}
            aria-pressed={sektion === s.id}
            onClick={() => setSektion(sektion === s.id ? null : s.id)}
          >
            <span
              aria-hidden="true"
              className="inline-block size-2 rounded-full"
              style={{ backgroundColor: s.farbe }}
            />
            {s.name}
          </button>
        ))}
        <button
          type="button"
          className={`chip ${nurKritische ? "chip-on" : ""}`}
          aria-pressed={nurKritische}
          onClick={() => setNurKritische(!nurKritische)}
        >
          <AlertTriangle size={12} aria-hidden="true" />
          Nur kritische
        </button>
        <select
          className="input ml-auto w-auto"
          title="Sortierung"
          aria-label="Sortierung"
          value={sortierung}
          onChange={(e) => {
            if (istSortSchluessel(e.target.value)) setSortierung(e.target.value);
          }}
        >
          {sortOptionen.map((o) => (
            <option key={o.wert} value={o.wert}>
              {o.text}
            </option>
          ))}
        </select>
      </div>

      <ArtikelTabelle
        zeilen={gezeigt}
        sektionNach={sektionNach}
        leerText={leerText}
        aktionen={aktionen}
      />
      <p className="text-xs text-mut">{zeilenText(gezeigt.length, alle.length)}</p>

      {dialog.art === "neu" && (
        <ArtikelDialog sektionen={sektionen} alleArtikel={alle} onClose={schliessen} />
      )}
      {dialog.art === "bearbeiten" && (
        <ArtikelBearbeiten
          id={dialog.artikel.id}
          sektionen={sektionen}
          alleArtikel={alle}
          onClose={schliessen}
        />
      )}
      {dialog.art === "buchen" && (
        <BuchungDialog artikel={dialog.artikel} richtung={dialog.richtung} onClose={schliessen} />
      )}
      {dialog.art === "detail" && (
        <ArtikelDetail
          artikel={dialog.artikel}
          sektion={sektionNach.get(dialog.artikel.sectionId)}
          onBuchen={(richtung) => setDialog({ art: "buchen", artikel: dialog.artikel, richtung })}
          onBearbeiten={() => setDialog({ art: "bearbeiten", artikel: dialog.artikel })}
          onClose={schliessen}
        />
      )}
      {scannerOffen && <ScannerDialog onResult={gescannt} onClose={() => setScannerOffen(false)} />}
    </div>
  );
}

"use client";
import { ArrowDownRight, ArrowUpRight, Download, Undo2 } from "lucide-react";
import { useState } from "react";
import {
  journalFussText,
  mengeMitVorzeichen,
  STORNO_OHNE_ARTIKEL,
  stornierbar,
  stornoFehlerText,
  stornoFrage,
  typOptionen,
  zeitraumOptionen,
} from "@/articles/journal";
import { bewegungenCsv } from "@/documents/csv";
import { bewegungenCsvDateiname, CSV_TYP, dateiHerunterladen } from "@/documents/download";
import { meldeFehler, melden } from "@/basis/meldung";
import { formatDatumZeit, formatMenge } from "@/basis/format";
import type { JournalFilter, Zeitraum } from "@/store/journal";
import { artikelLesen, bewegungStornieren, useBewegungen } from "@/store/bewegungen";
import { bewegungTypLabel } from "@/basis/labels";
import type { Bewegung } from "@/basis/typen";
import { SuchFeld } from "@/frame/Formular";
import { Umbruch } from "@/frame/Umbruch";
import { IconKnopf } from "@/frame/IconKnopf";
import { useUebergabe, useUebergabeAnwenden, type Uebergabe } from "@/frame/uebergabe";

async function stornieren(b: Bewegung): Promise<void> {
  try {
    if (!(await artikelLesen(b.articleId))) {
      melden(STORNO_OHNE_ARTIKEL);
      return;
    }
    if (!window.confirm(stornoFrage(b))) return;
    await bewegungStornieren(b);
  } catch (err) {
    melden(stornoFehlerText(err));
  }
}

async function exportieren(): Promise<void> {
  const geklickt = new Date();
  try {
    dateiHerunterladen(await bewegungenCsv(), bewegungenCsvDateiname(geklickt), CSV_TYP);
  } catch (err) {
    meldeFehler(err);
  }
}

// The journal's cells keep less room at the sides than other tables: eight columns share the
// width beside the sidebar, and words in them stay whole.
const ENG = "px-1 xl:px-1.5";

export function BewegungenSeite() {
  const start = useUebergabe("/bewegungen");
  return start ? <Journal start={start} /> : null;
}

function Journal({ start }: { start: Uebergabe }) {
  const [filter, setFilter] = useState<JournalFilter>(() => ({
    typ: "alle",
    zeitraum: "alle",
    suche: start.q ?? "",
  }));
  useUebergabeAnwenden(start, ({ q }) => {
    if (q !== null) setFilter((f) => ({ ...f, suche: q }));
  });
  const zeilen = useBewegungen(filter);
  if (!zeilen) return null;

  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-bold">Bewegungen</h1>
        <button type="button" className="btn" onClick={() => void exportieren()}>
          <Download size={16} aria-hidden="true" />
          CSV exportieren
        </button>
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <SuchFeld
          className="min-w-60 flex-1"
          aria-label="Suchen"
          placeholder="Artikel oder Notiz suchen …"
          value={filter.suche}
          onChange={(e) => setFilter({ ...filter, suche: e.target.value })}
        />
        <select
          className="input w-auto"
          aria-label="Typ"
          value={filter.typ}
          onChange={(e) => setFilter({ ...filter, typ: e.target.value as JournalFilter["typ"] })}
        >
          {typOptionen.map((o) => (
            <option key={o.wert} value={o.wert}>
              {o.text}
            </option>
          ))}
        </select>
        <select
          className="input w-auto"
          aria-label="Zeitraum"
          value={filter.zeitraum}
          onChange={(e) => setFilter({ ...filter, zeitraum: e.target.value as Zeitraum })}
        >
          {zeitraumOptionen.map((o) => (
            <option key={o.wert} value={o.wert}>
              {o.text}
            </option>
          ))}
        </select>
      </div>

      {/* The box ends above the window's bottom edge, so its sideways scrollbar (in a narrow
          window) is in reach without scrolling down through 300 rows. */}
      <div className="card tabellen-rahmen max-h-[calc(100vh-16rem)] min-h-72">
        {/* From a window of 1000 px on, every column fits beside the sidebar: the cells keep
            less padding, the date is small, time and unit may go to a second line, and numbers and
            addresses in name, note and booker break anywhere (words only between syllables). Narrower than that, the journal scrolls sideways inside
            its card and the reversal button stays in sight. */}
        <table className="tabelle-aktionen w-full min-w-[680px] border-collapse">
          <thead className="sticky top-0 z-10 bg-bg1">
            <tr>
              <th className={`th ${ENG}`}>Datum</th>
              <th className={`th ${ENG}`}>Artikel</th>
              <th className={`th ${ENG}`}>Typ</th>
              <th className={`th ${ENG}`}>Notiz</th>
              <th className={`th ${ENG}`}>Wer</th>
              <th className={`th ${ENG} text-right`}>Menge</th>
              <th className={`th ${ENG} text-right whitespace-normal`}>Neuer Bestand</th>
              <th className="th px-1" />
            </tr>
          </thead>
          <tbody>
            {zeilen.length === 0 ? (
              <tr>
                <td colSpan={8} className="td py-10 text-center text-mut">
                  Keine Bewegungen gefunden.
                </td>
              </tr>
            ) : (
              zeilen.map((b) => (
                <tr key={b.id} className="hover:bg-bg2/50">
                  <td className={`td ${ENG} text-xs text-mut`}>{formatDatumZeit(b.createdAt)}</td>
                  <td className={`td ${ENG}`}>
                    {/* Room for a name on one or two lines. */}
                    <span className="inline-flex min-w-46 items-center gap-1.5">
                      {b.delta >= 0 ? (
                        <ArrowUpRight size={16} className="shrink-0 text-ok" aria-hidden="true" />
                      ) : (
                        <ArrowDownRight
                          size={16}
                          className="shrink-0 text-bad"
                          aria-hidden="true"
                        />
                      )}
                      <span>
                        <Umbruch text={b.label} />
                      </span>
                    </span>
                  </td>
                  <td className={`td ${ENG}`}>
                    <span className="rounded-md bg-bg2 px-1 py-0.5 text-xs whitespace-nowrap">
                      {bewegungTypLabel[b.typ] ?? b.typ}
                    </span>
                  </td>
                  <td className={`td ${ENG} text-mut`}>
                    <div className="min-w-14">
                      <Umbruch text={b.notiz || "–"} />
                    </div>
                  </td>
                  {/* A name, small like the date, breaks between its words, not inside them. */}
                  <td className={`td ${ENG} text-xs text-mut hyphens-manual`}>
                    <Umbruch text={b.von || "–"} />
                  </td>
                  <td
                    className={`td ${ENG} text-right font-semibold tabular-nums hyphens-manual ${
                      b.delta >= 0 ? "text-ok" : "text-bad"
                    }`}
                  >
                    {mengeMitVorzeichen(b.delta, b.einheit)}
                  </td>
                  <td className={`td ${ENG} text-right text-mut tabular-nums hyphens-manual`}>
                    {formatMenge(b.neuerBestand, b.einheit)}
                  </td>
                  <td className="td px-1 text-right">
                    {stornierbar(b) && (
                      <IconKnopf
                        titel="Buchung stornieren (Gegenbuchung erstellen)"
                        onClick={() => void stornieren(b)}
                      >
                        <Undo2 size={14} aria-hidden="true" />
                      </IconKnopf>
                    )}
                  </td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </div>
      <p className="text-xs text-mut">{journalFussText(zeilen.length)}</p>
    </div>
  );
}

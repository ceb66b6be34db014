"use client";
import { useVirtualizer, type Virtualizer } from "@tanstack/react-virtual";
import { AlertTriangle, Minus, Pencil, Plus, Trash2 } from "lucide-react";
import { memo, useRef } from "react";
import type { Richtung } from "@/articles/buchung";
import { FotoVorschau } from "@/articles/FotoVorschau";
import { SektionBadge } from "@/frame/SektionBadge";
import { istKritisch } from "@/store/bestand";
import { formatMenge } from "@/store/format";
import type { Artikel, Sektion } from "@/store/typen";
import { IconKnopf } from "@/frame/IconKnopf";

export interface ZeilenAktionen {
  detail: (a: Artikel) => void;
  buchen: (a: Artikel, richtung: Richtung) => void;
  bearbeiten: (a: Artikel) => void;
  loeschen: (a: Artikel) => void;
}

const DETAIL_TITEL = "Details & Historie anzeigen";

const Zeile = memo(function Zeile({
  artikel: a,
  sektion,
  aktionen,
  index,
  messen,
}: {
  artikel: Artikel;
  sektion: Sektion | undefined;
  aktionen: ZeilenAktionen;
  index: number;
  messen: (el: HTMLTableRowElement | null) => void;
}) {
  const kritisch = istKritisch(a);
  return (
    <tr ref={messen} data-index={index} className="hover:bg-bg2/50">
      <td
        className="td cursor-pointer truncate font-mono text-xs"
        title={DETAIL_TITEL}
        onClick={() => aktionen.detail(a)}
      >
        {a.artikelnummer}
      </td>
      <td className="td cursor-pointer" title={DETAIL_TITEL} onClick={() => aktionen.detail(a)}>
        <div className="flex items-center gap-3">
          <FotoVorschau bild={a.bild} name={a.name} />
          <div className="min-w-0">
            <div className="font-medium [overflow-wrap:anywhere]">{a.name}</div>
            {a.notiz && <div className="truncate text-xs text-mut">{a.notiz}</div>}
          </div>
        </div>
      </td>
      <td className="td">
        <SektionBadge sektion={sektion} />
      </td>
      <td className="td hidden truncate text-mut md:table-cell">{a.lagerort || "–"}</td>
      <td
        className={`td text-right whitespace-nowrap tabular-nums ${kritisch ? "text-warn" : ""}`}
        title={
          a.mindestbestand == null
            ? undefined
            : "Mindestbestand: " + formatMenge(a.mindestbestand, a.einheit)
        }
      >
        <span className="inline-flex items-center gap-1">
          {kritisch && <AlertTriangle size={14} aria-hidden="true" />}
          {formatMenge(a.menge, a.einheit)}
        </span>
      </td>
      <td className="td">
        <div className="flex justify-end gap-1">
          <IconKnopf titel="Entnahme buchen" onClick={() => aktionen.buchen(a, "entnahme")}>
            <Minus size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Zugang buchen" onClick={() => aktionen.buchen(a, "zugang")}>
            <Plus size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Bearbeiten" onClick={() => aktionen.bearbeiten(a)}>
            <Pencil size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Löschen" onClick={() => aktionen.loeschen(a)}>
            <Trash2 size={14} aria-hidden="true" />
          </IconKnopf>
        </div>
      </td>
    </tr>
  );
});

const ZEILENHOEHE = 57;

// The height the resize observer reported last; rows are of one height, that of the photo cell.
let gemesseneHoehe = ZEILENHOEHE;

/**
 * The height of a row. A row just put in takes the height measured last instead of a layout
 * forced in the middle of the update; the resize observer reports its real height right after,
 * should it differ.
 */
function zeileMessen(
  el: Element,
  eintrag: ResizeObserverEntry | undefined,
  fenster: Virtualizer<HTMLDivElement, Element>,
): number {
  const box = eintrag?.borderBoxSize?.[0];
  if (box) {
    gemesseneHoehe = Math.round(box.blockSize);
    return gemesseneHoehe;
  }
  const schluessel = fenster.options.getItemKey(fenster.indexFromElement(el));
  return fenster.itemSizeCache.get(schluessel) ?? gemesseneHoehe;
}

/**
 * The article rows, windowed: only the rows in view (and a few around them) are in the page,
 * so 20,000 articles cost no more to draw than a screenful.
 */
export function ArtikelTabelle({
  zeilen,
  sektionNach,
  leerText,
  aktionen,
}: {
  zeilen: readonly Artikel[];
  sektionNach: ReadonlyMap<number, Sektion>;
  leerText: string | null;
  aktionen: ZeilenAktionen;
}) {
  const rahmen = useRef<HTMLDivElement>(null);
  const fenster = useVirtualizer({
    count: zeilen.length,
    getScrollElement: () => rahmen.current,
    estimateSize: () => ZEILENHOEHE,
    // A few rows beyond the view are enough for rows of one height; each keystroke that changes
    // the rows builds all of them anew.
    overscan: 4,
    getItemKey: (i) => zeilen[i].id,
    measureElement: zeileMessen,
  });
  const sichtbar = fenster.getVirtualItems();
  const oben = sichtbar.length > 0 ? sichtbar[0].start : 0;
  const unten =
    sichtbar.length > 0 ? fenster.getTotalSize() - sichtbar[sichtbar.length - 1].end : 0;

  return (
    <div ref={rahmen} className="card tabellen-rahmen max-h-[calc(100vh-15rem)] min-h-72">
      {/* Below this width the table scrolls sideways inside its card, so every column keeps a
          readable width (the name column about 220 px at least); the actions stay in sight. */}
      <table className="tabelle-aktionen w-full min-w-[916px] table-fixed border-collapse">
        <thead className="sticky top-0 z-10 bg-bg1">
          <tr>
            <th className="th w-26">Artikelnr.</th>
            <th className="th">Artikel</th>
            <th className="th w-44">Sektion</th>
            <th className="th hidden w-36 md:table-cell">Lagerort</th>
            <th className="th w-28 text-right">Bestand</th>
            <th className="th w-40 text-right">Aktionen</th>
          </tr>
        </thead>
        <tbody>
          {leerText !== null ? (
            <tr>
              <td colSpan={6} className="td py-10 text-center text-mut">
                {leerText}
              </td>
            </tr>
          ) : (
            <>
              {oben > 0 && (
                <tr aria-hidden="true">
                  <td colSpan={6} style={{ height: oben, padding: 0 }} />
                </tr>
              )}
              {sichtbar.map((v) => {
                const a = zeilen[v.index];
                return (
                  <Zeile
                    key={a.id}
                    artikel={a}
                    sektion={sektionNach.get(a.sectionId)}
                    aktionen={aktionen}
                    index={v.index}
                    messen={fenster.measureElement}
                  />
                );
              })}
              {unten > 0 && (
                <tr aria-hidden="true">
                  <td colSpan={6} style={{ height: unten, padding: 0 }} />
                </tr>
              )}
            </>
          )}
        </tbody>
      </table>
    </div>
  );
}

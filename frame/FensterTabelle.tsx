"use client";
import { useVirtualizer, type Virtualizer } from "@tanstack/react-virtual";
import { useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from "react";

/**
 * A table whose body holds only the rows in view (and a few around them), so thousands of rows
 * cost no more to draw than a screenful. The table draws each row's `<tr>` (that is what the
 * window measures); `zellen` gives its `td` cells, best from a memoised component so a row
 * that did not change is not drawn again.
 * With `aktionenSpalte` the last column (the row's actions) stays in sight when the table
 * scrolls sideways in a narrow window.
 * The card ends above the window's bottom edge wherever the page puts it, so its sideways
 * scrollbar is in reach without scrolling the page down through all rows.
 */
export function FensterTabelle<T>({
  zeilen,
  schluessel,
  kopf,
  zellen,
  spalten,
  zeilenHoehe = 57,
  minBreite = "min-w-[720px]",
  fest = false,
  hoehe = "max-h-[calc(100vh-16rem)]",
  hover = true,
  overscan = 10,
  gleicheHoehe = false,
  leerText = null,
  aktionenSpalte = false,
}: {
  zeilen: readonly T[];
  schluessel: (t: T) => string | number;
  /** The head row (`<tr>` of `th` cells). */
  kopf: ReactNode;
  zellen: (t: T) => ReactNode;
  spalten: number;
  zeilenHoehe?: number;
  minBreite?: string;
  /** Fixed column widths (`table-fixed`), taken from the head cells. */
  fest?: boolean;
  /** The most the card grows to before it scrolls, until its place in the page is known. */
  hoehe?: string;
  /** Rows light up under the pointer. */
  hover?: boolean;
  overscan?: number;
  /**
   * All rows have one height: a row just put in takes the height measured last instead of a
   * layout forced in the middle of the update; the resize observer reports its real height
   * right after, should it differ.
   */
  gleicheHoehe?: boolean;
  /** Shown across the table in place of the rows, when not null. */
  leerText?: string | null;
  /** The last column holds the row's actions and stays at the right edge. */
  aktionenSpalte?: boolean;
}) {
  const rahmen = useRef<HTMLDivElement>(null);
  const oben = useSeitenOben(rahmen);
  const gemessen = useRef(zeilenHoehe);
  const fenster = useVirtualizer({
    count: zeilen.length,
    getScrollElement: () => rahmen.current,
    estimateSize: () => zeilenHoehe,
    overscan,
    getItemKey: (i) => schluessel(zeilen[i]),
    measureElement: gleicheHoehe
      ? (el, eintrag, v: Virtualizer<HTMLDivElement, Element>) => {
          const box = eintrag?.borderBoxSize?.[0];
          if (box) {
            gemessen.current = Math.round(box.blockSize);
            return gemessen.current;
          }
          const key = v.options.getItemKey(v.indexFromElement(el));
          return v.itemSizeCache.get(key) ?? gemessen.current;
        }
      : undefined,
  });
  const sichtbar = fenster.getVirtualItems();
  const davor = sichtbar.length > 0 ? sichtbar[0].start : 0;
  const unten =
    sichtbar.length > 0 ? fenster.getTotalSize() - sichtbar[sichtbar.length - 1].end : 0;
  return (
    <div
      ref={rahmen}
      className={`card tabellen-rahmen ${oben === null ? hoehe : ""} min-h-48`}
      style={oben === null ? undefined : { maxHeight: `calc(100vh - ${oben}px - 1rem)` }}
    >
      <table
        className={`w-full ${minBreite}${fest ? " table-fixed" : ""} border-collapse${aktionenSpalte ? " tabelle-aktionen" : ""}`}
      >
        <thead className="sticky top-0 z-10 bg-bg1">{kopf}</thead>
        <tbody>
          {leerText !== null ? (
            <tr>
              <td colSpan={spalten} className="td py-10 text-center text-mut">
                {leerText}
              </td>
            </tr>
          ) : (
            <>
              {davor > 0 && (
                <tr aria-hidden="true">
                  <td colSpan={spalten} style={{ height: davor, padding: 0 }} />
                </tr>
              )}
              {sichtbar.map((v) => {
                const t = zeilen[v.index];
                return (
                  <tr
                    key={v.key}
                    ref={fenster.measureElement}
                    data-index={v.index}
                    className={hover ? "hover:bg-bg2/50" : undefined}
                  >
                    {zellen(t)}
                  </tr>
                );
              })}
              {unten > 0 && (
                <tr aria-hidden="true">
                  <td colSpan={spalten} style={{ height: unten, padding: 0 }} />
                </tr>
              )}
            </>
          )}
        </tbody>
      </table>
    </div>
  );
}

/**
 * Where the element starts in the page (with the page scrolled to its top), measured again when
 * the window or the page above it changes size; null until measured.
 */
function useSeitenOben(el: RefObject<HTMLElement | null>): number | null {
  const [oben, setOben] = useState<number | null>(null);
  useLayoutEffect(() => {
    const messen = () => {
      if (el.current) setOben(Math.round(el.current.getBoundingClientRect().top + window.scrollY));
    };
    messen();
    const beobachter = new ResizeObserver(messen);
    beobachter.observe(document.body);
    window.addEventListener("resize", messen);
    return () => {
      beobachter.disconnect();
      window.removeEventListener("resize", messen);
    };
  }, [el]);
  return oben;
}

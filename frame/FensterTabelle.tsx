"use client";
import { useVirtualizer } from "@tanstack/react-virtual";
import { useRef, type ReactNode } from "react";

/** What a row's `<tr>` must carry so that the window can measure it. */
export interface FensterZeile {
  ref: (el: HTMLTableRowElement | null) => void;
  "data-index": number;
}

/**
 * A table whose body holds only the rows in view (and a few around them), so thousands of rows
 * cost no more to draw than a screenful. `zeile` renders one `<tr {...fenster}>`. With
 * `aktionenSpalte` the last column (the row's actions) stays in sight when the table scrolls
 * sideways in a narrow window.
 */
export function FensterTabelle<T>({
  zeilen,
  schluessel,
  kopf,
  zeile,
  spalten,
  zeilenHoehe = 57,
  minBreite = "min-w-[720px]",
  aktionenSpalte = false,
}: {
  zeilen: readonly T[];
  schluessel: (t: T) => string | number;
  /** The head row (`<tr>` of `th` cells). */
  kopf: ReactNode;
  zeile: (t: T, fenster: FensterZeile) => ReactNode;
  spalten: number;
  zeilenHoehe?: number;
  minBreite?: string;
  aktionenSpalte?: boolean;
}) {
  const rahmen = useRef<HTMLDivElement>(null);
  const fenster = useVirtualizer({
    count: zeilen.length,
    getScrollElement: () => rahmen.current,
    estimateSize: () => zeilenHoehe,
    overscan: 10,
    getItemKey: (i) => schluessel(zeilen[i]),
  });
  const sichtbar = fenster.getVirtualItems();
  const oben = sichtbar.length > 0 ? sichtbar[0].start : 0;
  const unten =
    sichtbar.length > 0 ? fenster.getTotalSize() - sichtbar[sichtbar.length - 1].end : 0;
  return (
    <div ref={rahmen} className="card tabellen-rahmen max-h-[calc(100vh-16rem)] min-h-72">
      <table
        className={`w-full ${minBreite} border-collapse ${aktionenSpalte ? "tabelle-aktionen" : ""}`}
      >
        <thead className="sticky top-0 z-10 bg-bg1">{kopf}</thead>
        <tbody>
          {oben > 0 && (
            <tr aria-hidden="true">
              <td colSpan={spalten} style={{ height: oben, padding: 0 }} />
            </tr>
          )}
          {sichtbar.map((v) =>
            zeile(zeilen[v.index], { ref: fenster.measureElement, "data-index": v.index }),
          )}
          {unten > 0 && (
            <tr aria-hidden="true">
              <td colSpan={spalten} style={{ height: unten, padding: 0 }} />
            </tr>
          )}
        </tbody>
      </table>
    </div>
  );
}

"use client";
import { useWindowVirtualizer } from "@tanstack/react-virtual";
import { memo, useLayoutEffect, useMemo, useRef, useState } from "react";
import { formatMenge } from "@/basis/format";
import type { ArtikelEintrag, Sektion } from "@/basis/typen";
import { zaehlText, zeilenStatus, type SektionsGruppe, type Zaehlungen } from "./zaehlung";

type Eintrag =
  { art: "kopf"; sektion: Sektion } | { art: "zeile"; artikel: ArtikelEintrag; letzte: boolean };

const SPALTEN = "grid grid-cols-[minmax(0,1fr)_8rem_8rem_9rem] items-center gap-3";

/**
 * One card per section with its rows. Only the rows in view (and a few around them) are in the
 * page, so a count over thousands of articles paints and types as fast as over a few; the cards
 * are drawn from their pieces (head, rows, closing row) so the window can cut anywhere.
 */
export const ZaehlListe = memo(function ZaehlListe({
  gruppen,
  counts,
  onZaehlen,
  onSoll,
}: {
  gruppen: readonly SektionsGruppe[];
  counts: Zaehlungen;
  onZaehlen: (id: number, text: string) => void;
  onSoll: (a: ArtikelEintrag) => void;
}) {
  const eintraege = useMemo(() => {
    const liste: Eintrag[] = [];
    for (const g of gruppen) {
      liste.push({ art: "kopf", sektion: g.sektion });
      g.artikel.forEach((artikel, i) =>
        liste.push({ art: "zeile", artikel, letzte: i === g.artikel.length - 1 }),
      );
    }
    return liste;
  }, [gruppen]);

  const rahmen = useRef<HTMLDivElement>(null);
  const [rand, setRand] = useState(0);
  useLayoutEffect(() => {
    // Where the list starts on the page; what stands above it does not change its height.
    const messen = () => {
      const el = rahmen.current;
      if (el) setRand(el.getBoundingClientRect().top + window.scrollY);
    };
    messen();
    window.addEventListener("resize", messen);
    return () => window.removeEventListener("resize", messen);
  }, []);

  const fenster = useWindowVirtualizer({
    count: eintraege.length,
    estimateSize: (i) => (eintraege[i].art === "kopf" ? 104 : 57),
    overscan: 8,
    scrollMargin: rand,
    getItemKey: (i) => {
      const e = eintraege[i];
      return e.art === "kopf" ? "s" + e.sektion.id : e.artikel.id;
    },
  });
  const sichtbar = fenster.getVirtualItems();
  const oben = sichtbar.length > 0 ? sichtbar[0].start - rand : 0;
  const unten =
    sichtbar.length > 0 ? fenster.getTotalSize() - (sichtbar[sichtbar.length - 1].end - rand) : 0;

  return (
    // Narrow enough for the smallest desktop window: a sideways scrollbar would sit below the
    // last of all rows.
    <div ref={rahmen} className="overflow-x-auto">
      <div role="table" aria-label="Zählliste" className="min-w-[576px]">
        {oben > 0 && <div aria-hidden="true" style={{ height: oben }} />}
        {sichtbar.map((v) => {
          const e = eintraege[v.index];
          if (e.art === "kopf") {
            return (
              <div key={v.key} ref={fenster.measureElement} data-index={v.index} className="pt-4">
                <Kopf sektion={e.sektion} />
              </div>
            );
          }
          return (
            <Zeile
              key={v.key}
              index={v.index}
              messen={fenster.measureElement}
              artikel={e.artikel}
              letzte={e.letzte}
              text={zaehlText(counts, e.artikel.id)}
              onZaehlen={onZaehlen}
              onSoll={onSoll}
            />
          );
        })}
        {unten > 0 && <div aria-hidden="true" style={{ height: unten }} />}
      </div>
    </div>
  );
});

const Kopf = memo(function Kopf({ sektion }: { sektion: Sektion }) {
  return (
    <div className="rounded-t-2xl border border-b-0 border-line bg-bg1 px-4 pt-4">
      <h2 className="flex items-center gap-2 font-semibold">
        <span
          aria-hidden="true"
          className="inline-block size-2.5 rounded-full"
          style={{ backgroundColor: sektion.farbe }}
        />
        {sektion.name}
      </h2>
      <div role="row" className={`${SPALTEN} mt-2`}>
        <span role="columnheader" className="th px-0">
          Artikel
        </span>
        <span role="columnheader" className="th px-0 text-right">
          Soll
        </span>
        <span role="columnheader" className="th px-0 text-right">
          Gezählt
        </span>
        <span role="columnheader" className="th px-0">
          Status
        </span>
      </div>
    </div>
  );
});

function Status({
  text,
  artikel,
  onSoll,
}: {
  text: string;
  artikel: ArtikelEintrag;
  onSoll: () => void;
}) {
  const s = zeilenStatus(text, artikel.menge);
  switch (s.art) {
    case "leer":
      return (
        <button
          type="button"
          className="text-xs text-mut underline decoration-dotted underline-offset-2 hover:text-ink"
          onClick={onSoll}
        >
          Soll übernehmen
        </button>
      );
    case "ungueltig":
      return <span className="text-sm text-bad">ungültig</span>;
    case "stimmt":
      return <span className="text-sm font-bold text-ok">✓ stimmt</span>;
    case "differenz":
      return (
        <span className={`text-sm font-bold ${s.diff < 0 ? "text-bad" : "text-ok"}`}>
          {(s.diff > 0 ? "+" : "") + formatMenge(s.diff, artikel.einheit)}
        </span>
      );
  }
}

const Zeile = memo(function Zeile({
  index,
  messen,
  artikel: a,
  letzte,
  text,
  onZaehlen,
  onSoll,
}: {
  index: number;
  messen: (el: HTMLDivElement | null) => void;
  artikel: ArtikelEintrag;
  letzte: boolean;
  text: string;
  onZaehlen: (id: number, text: string) => void;
  onSoll: (a: ArtikelEintrag) => void;
}) {
  const ende = letzte ? "rounded-b-2xl border-b pb-2" : "";
  return (
    <div ref={messen} data-index={index}>
      <div className={`border-x border-line bg-bg1 px-4 ${ende}`}>
        <div role="row" className={`${SPALTEN} border-t border-line/60 py-2`}>
          <div role="cell" className="min-w-0">
            <div className="truncate font-medium">{a.name}</div>
            <div className="truncate text-xs text-mut">
              {a.artikelnummer + " · " + (a.lagerort || "kein Lagerort")}
            </div>
          </div>
          <div role="cell" className="text-right text-sm text-mut tabular-nums">
            {"Soll: " + formatMenge(a.menge, a.einheit)}
          </div>
          <div role="cell">
            <input
              className="input text-right tabular-nums"
              inputMode="decimal"
              placeholder="gezählt"
              aria-label={"Gezählt: " + a.name}
              value={text}
              onChange={(e) => onZaehlen(a.id, e.target.value)}
            />
          </div>
          <div role="cell">
            <Status text={text} artikel={a} onSoll={() => onSoll(a)} />
          </div>
        </div>
      </div>
    </div>
  );
});

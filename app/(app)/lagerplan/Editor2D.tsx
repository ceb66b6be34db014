import { DoorOpen } from "lucide-react";
import { useMemo, useRef, type PointerEvent as ReactPointerEvent } from "react";
import { deckkraft2d, regalLabel, type RegalNutzung } from "@/plan/ansicht";
import { rasterBreite, rasterHoehe, type Lagerplan } from "@/plan/lagerplan";
import type { PlanTreffer } from "@/plan/laufweg";
import {
  elementRechteck,
  rasterPunkt,
  ZELLE_2D as Z,
  zugZiel,
  type PlanElement,
} from "@/plan/platzierung";
import { lagerwert } from "@/analysis/kennzahlen";
import { istKritisch } from "@/store/bestand";
import { formatEuro } from "@/basis/format";
import type { ArtikelEintrag, Sektion } from "@/basis/typen";

export interface ZugSteuerung {
  beginnen(element: PlanElement): void;
  /** Moves the element in memory; whether it moved. */
  verschieben(element: PlanElement, x: number, y: number): boolean;
  /** Ends the drag; the page writes the plan once when it moved. */
  beenden(bewegt: boolean): void;
}

interface LaufenderZug {
  element: PlanElement;
  griff: { x: number; y: number };
  w: number;
  h: number;
  bewegt: boolean;
}

function gleich(a: PlanElement | null, b: PlanElement): boolean {
  if (!a || a.art !== b.art) return false;
  return a.art === "tor" || (b.art !== "tor" && a.id === b.id);
}

/** Articles, stock value at purchase price and critical articles of every section. */
function sektionsZahlen(artikel: readonly ArtikelEintrag[]) {
  const zahlen = new Map<number, { n: number; wert: number; kritisch: number }>();
  for (const a of artikel) {
    const z = zahlen.get(a.sectionId) ?? { n: 0, wert: 0, kritisch: 0 };
    z.n += 1;
    z.wert += lagerwert(a);
    if (istKritisch(a)) z.kritisch += 1;
    zahlen.set(a.sectionId, z);
  }
  return zahlen;
}

/** The plan on its grid: areas, shelves and the gate are selected and dragged here. */
export function Editor2D({
  plan,
  sektionen,
  artikel,
  jeName,
  nutzung,
  treffer,
  auswahl,
  onAuswahl,
  zug,
}: {
  plan: Lagerplan;
  sektionen: Sektion[];
  artikel: ArtikelEintrag[];
  jeName: ReadonlyMap<string, readonly number[]>;
  nutzung: RegalNutzung;
  treffer: PlanTreffer | null;
  auswahl: PlanElement | null;
  onAuswahl: (element: PlanElement | null) => void;
  zug: ZugSteuerung;
}) {
  const raster = useRef<HTMLDivElement>(null);
  const laufend = useRef<LaufenderZug | null>(null);
  const zahlen = useMemo(() => sektionsZahlen(artikel), [artikel]);

  function punktUnter(e: ReactPointerEvent): { x: number; y: number } {
    const r = (raster.current as HTMLDivElement).getBoundingClientRect();
    return { x: rasterPunkt(e.clientX - r.left), y: rasterPunkt(e.clientY - r.top) };
  }

  function griffe(element: PlanElement) {
    return {
      onPointerDown(e: ReactPointerEvent<HTMLElement>) {
        if (e.button !== 0) return;
        e.stopPropagation();
        const r = elementRechteck(plan, element);
        if (!r) return;
        e.currentTarget.setPointerCapture(e.pointerId);
        const p = punktUnter(e);
        laufend.current = {
          element,
          griff: { x: p.x - r.x, y: p.y - r.y },
          w: r.w,
          h: r.h,
          bewegt: false,
        };
        zug.beginnen(element);
      },
      onPointerMove(e: ReactPointerEvent<HTMLElement>) {
        const l = laufend.current;
        if (!l) return;
        const ziel = zugZiel(punktUnter(e), l.griff, l.w, l.h);
        if (zug.verschieben(l.element, ziel.x, ziel.y)) l.bewegt = true;
      },
      onPointerUp: ende,
      onPointerCancel: ende,
      onLostPointerCapture: ende,
    };
  }

  function ende() {
    const l = laufend.current;
    if (!l) return;
    laufend.current = null;
    zug.beenden(l.bewegt);
  }

  const sucheRegal = treffer?.regal.id;

  return (
    <div className="card overflow-x-auto p-3">
      <div
        ref={raster}
        className="relative touch-none rounded-xl bg-bg0 select-none"
        style={{
          width: rasterBreite * Z,
          height: rasterHoehe * Z,
          backgroundImage:
            "linear-gradient(to right, var(--color-line) 1px, transparent 1px), linear-gradient(to bottom, var(--color-line) 1px, transparent 1px)",
          backgroundSize: `${Z}px ${Z}px`,
        }}
        onPointerDown={(e) => {
          if (e.target === e.currentTarget) onAuswahl(null);
        }}
      >
        {sektionen.map((s) => {
          const f = plan.sektionen[String(s.id)];
          if (!f) return null;
          const element: PlanElement = { art: "sektion", id: s.id };
          const z = zahlen.get(s.id) ?? { n: 0, wert: 0, kritisch: 0 };
          return (
            <div
              key={"s" + s.id}
              className={`absolute cursor-grab overflow-hidden rounded-lg border-2 border-dashed p-2 text-xs ${gleich(auswahl, element) ? "ring-2 ring-acc" : ""}`}
              style={{
                left: Z * f.x + 2,
                top: Z * f.y + 2,
                width: Z * f.w - 4,
                height: Z * f.h - 4,
                borderColor: s.farbe + "88",
                backgroundColor: s.farbe + "14",
              }}
              {...griffe(element)}
            >
              <div className="truncate font-semibold" style={{ color: s.farbe }}>
                {s.name}
              </div>
              <div className="truncate text-mut">
                {z.n} Artikel · {formatEuro(z.wert)}
                {z.kritisch > 0 && <span className="text-bad"> · ⚠ {z.kritisch}</span>}
              </div>
            </div>
          );
        })}

        {plan.regale.map((r, i) => {
          const element: PlanElement = { art: "regal", id: r.id };
          const z = nutzung.zugriffe.get(r.id) ?? 0;
          const kritisch = nutzung.kritisch.has(r.id);
          const markiert = gleich(auswahl, element) || r.id === sucheRegal;
          return (
            <div
              key={"r" + i + r.id}
              title={`${r.name} · ${z} Zugriffe (60 Tage)`}
              className={`absolute flex cursor-grab flex-col justify-center overflow-hidden rounded-md border-2 px-1.5 text-[11px] leading-tight ${kritisch ? "plan-puls" : ""} ${markiert ? "ring-2 ring-acc" : ""}`}
              style={{
                left: Z * r.x + 3,
                top: Z * r.y + 3,
                width: Z * r.w - 6,
                height: Z * r.h - 6,
                backgroundColor: `rgba(217, 119, 6, ${deckkraft2d(z, nutzung.zmax)})`,
                borderColor: kritisch
                  ? "var(--color-bad)"
                  : "color-mix(in oklab, var(--color-acc) 70%, transparent)",
              }}
              {...griffe(element)}
            >
              <span className="truncate font-semibold">{regalLabel(r.name)}</span>
              <span className="truncate text-mut">
                {(jeName.get(r.name) ?? []).length} Artikel · {z}× genutzt
              </span>
            </div>
          );
        })}

        {plan.tor && (
          <div
            title="Tor – Start und Ziel jedes Laufwegs"
            className={`absolute flex cursor-grab items-center justify-center rounded-full border-2 border-ok bg-ok/15 text-ok ${auswahl?.art === "tor" ? "ring-2 ring-acc" : ""}`}
            style={{ left: Z * plan.tor.x + 4, top: Z * plan.tor.y + 4, width: 44, height: 44 }}
            {...griffe({ art: "tor" })}
          >
            <DoorOpen size={20} aria-hidden />
          </div>
        )}

        {treffer?.weg && (
          <svg
            className="pointer-events-none absolute inset-0"
            width={rasterBreite * Z}
            height={rasterHoehe * Z}
            aria-hidden
          >
            <polyline
              points={treffer.weg.map((p) => `${p.x * Z},${p.y * Z}`).join(" ")}
              fill="none"
              stroke="var(--color-acc)"
              strokeWidth={4}
              strokeDasharray="14 18"
              strokeLinecap="round"
              strokeLinejoin="round"
            />
            <circle
              cx={treffer.weg[2].x * Z}
              cy={treffer.weg[2].y * Z}
              r={8}
              fill="var(--color-acc)"
            />
          </svg>
        )}
      </div>
    </div>
  );
}

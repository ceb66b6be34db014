"use client";
import { DoorOpen, Eye, MapPin, RotateCw, ZoomIn, ZoomOut } from "lucide-react";
import {
  Fragment,
  memo,
  useCallback,
  useEffect,
  useRef,
  useState,
  type CSSProperties,
  type PointerEvent as ReactPointerEvent,
  type ReactNode,
} from "react";
import { IconKnopf } from "@/frame/IconKnopf";
import { regalLabel, staerke3d, type RegalNutzung } from "@/plan/ansicht";
import {
  herausZoomen,
  hineinZoomen,
  istGezogen,
  KAMERA_VORGABEN,
  kameraAus,
  KLICKSPERRE_MS,
  loslassen,
  radZoom,
  START_KAMERA,
  vierteldrehung,
  ziehen,
  type Kamera,
} from "@/plan/kamera";
import { rasterBreite, rasterHoehe, type Lagerplan, type Regal } from "@/plan/lagerplan";
import type { PlanTreffer } from "@/plan/laufweg";
import type { ArtikelEintrag, Sektion } from "@/basis/typen";
import type { Zuordnung } from "./planDaten";

/** Pixels per cell on the floor, and the height of a shelf. */
const Z = 56;
const REGAL_HOEHE = 34;
const WAND = 36;
const BREITE = rasterBreite * Z;
const TIEFE = rasterHoehe * Z;
const UEBERGANG = "transform 0.35s ease";

export interface Halle3DProps {
  plan: Lagerplan;
  sektionen: readonly Sektion[];
  artikel: readonly ArtikelEintrag[];
  /** Accesses and critical flags per shelf, from the page's analysis. */
  nutzung: RegalNutzung;
  treffer: PlanTreffer | null;
  ausgewaehlt: string | null;
  onRegalKlick: (id: string) => void;
  /** The page's `artikelJeRegalname` of these articles and shelves. */
  zuordnung: Zuordnung;
}

interface Zug {
  x: number;
  y: number;
  start: Kamera;
  bewegt: boolean;
  pointerId: number;
}

/** The plan as a small model of the hall, turned, tilted and zoomed with the mouse. */
export function Halle3D({
  plan,
  sektionen,
  artikel,
  nutzung,
  treffer,
  ausgewaehlt,
  onRegalKlick,
  zuordnung,
}: Halle3DProps) {
  const [kamera, setKamera] = useState<Kamera>(START_KAMERA);
  const [ziehend, setZiehend] = useState(false);
  const szeneDa = useNachErstemBild();
  const buehne = useRef<HTMLDivElement>(null);
  const zug = useRef<Zug | null>(null);
  const sperreBis = useRef(0);
  const klick = useRef(onRegalKlick);
  useEffect(() => {
    klick.current = onRegalKlick;
  }, [onRegalKlick]);

  // React's wheel listener is passive and cannot keep the page from scrolling.
  useEffect(() => {
    const el = buehne.current as HTMLDivElement;
    const rad = (e: WheelEvent) => {
      e.preventDefault();
      setKamera((k) => radZoom(k, e.deltaY));
    };
    el.addEventListener("wheel", rad, { passive: false });
    return () => el.removeEventListener("wheel", rad);
  }, []);

  const regalGeklickt = useCallback((id: string) => {
    // The click that ends a turning drag is not a choice of shelf.
    if (performance.now() < sperreBis.current) return;
    klick.current(id);
  }, []);

  function druecken(e: ReactPointerEvent<HTMLDivElement>) {
    if (e.button !== 0) return;
    zug.current = {
      x: e.clientX,
      y: e.clientY,
      start: kamera,
      bewegt: false,
      pointerId: e.pointerId,
    };
  }

  function bewegen(e: ReactPointerEvent<HTMLDivElement>) {
    const z = zug.current;
    if (!z || e.pointerId !== z.pointerId) return;
    // Released outside the stage before the pointer was captured.
    if (e.buttons === 0) return ende();
    const dx = e.clientX - z.x;
    const dy = e.clientY - z.y;
    if (!z.bewegt && istGezogen(dx, dy)) {
      z.bewegt = true;
      // Captured only now: a capture at the press would take the click from the shelf.
      e.currentTarget.setPointerCapture(e.pointerId);
    }
    setZiehend(true);
    setKamera(ziehen(z.start, dx, dy));
  }

  function ende() {
    const z = zug.current;
    if (!z) return;
    zug.current = null;
    setZiehend(false);
    if (z.bewegt) {
      sperreBis.current = performance.now() + KLICKSPERRE_MS;
      setKamera(loslassen);
    }
  }

  const uebergang = ziehend ? "none" : UEBERGANG;
  const zielRegal = treffer?.regal;
  const ziel = treffer?.weg?.[2];

  return (
    <div className="space-y-3">
      <div className="flex flex-wrap items-center gap-2">
        {KAMERA_VORGABEN.map((v) => (
          <button
            key={v.name}
            type="button"
            className="btn"
            title={v.titel}
            onClick={() => setKamera(kameraAus(v))}
          >
            <Eye size={14} aria-hidden />
            {v.name}
          </button>
        ))}
        <button
          type="button"
          className="btn"
          title="Eine Vierteldrehung nach links"
          onClick={() => setKamera((k) => vierteldrehung(k, -1))}
        >
          <RotateCw size={14} className="-scale-x-100" aria-hidden />
          drehen
        </button>
        <button
          type="button"
          className="btn"
          title="Eine Vierteldrehung nach rechts"
          onClick={() => setKamera((k) => vierteldrehung(k, 1))}
        >
          <RotateCw size={14} aria-hidden />
          drehen
        </button>
        <IconKnopf titel="Näher heran" onClick={() => setKamera(hineinZoomen)}>
          <ZoomIn size={14} aria-hidden />
        </IconKnopf>
        <IconKnopf titel="Weiter weg" onClick={() => setKamera(herausZoomen)}>
          <ZoomOut size={14} aria-hidden />
        </IconKnopf>
        <span className="text-xs text-mut">
          Tipp: Halle mit der Maus anfassen und drehen · Mausrad zoomt
        </span>
      </div>

      <div
        ref={buehne}
        className={`halle-3d relative h-[560px] w-full touch-none overflow-hidden rounded-xl bg-bg0 select-none ${ziehend ? "cursor-grabbing" : "cursor-grab"}`}
        style={{ perspective: "1800px" }}
        onPointerDown={druecken}
        onPointerMove={bewegen}
        onPointerUp={ende}
        onPointerCancel={ende}
        onLostPointerCapture={ende}
      >
        {szeneDa && (
          <div
            className="absolute top-1/2 left-1/2 rounded-lg bg-bg1"
            style={{
              width: BREITE,
              height: TIEFE,
              marginLeft: -BREITE / 2,
              marginTop: -TIEFE / 2,
              transformStyle: "preserve-3d",
              transform: `rotateX(${kamera.neigung}deg) rotateZ(${kamera.drehung}deg) scale3d(${kamera.zoom}, ${kamera.zoom}, ${kamera.zoom})`,
              transition: uebergang,
              backgroundImage:
                "linear-gradient(to right, var(--color-line) 1px, transparent 1px), linear-gradient(to bottom, var(--color-line) 1px, transparent 1px)",
              backgroundSize: `${Z}px ${Z}px`,
              boxShadow: "0 40px 90px rgba(0, 0, 0, 0.45)",
            }}
          >
            <div
              aria-hidden
              className="absolute top-0 left-0 bg-bg2"
              style={{
                width: BREITE,
                height: WAND,
                transformOrigin: "top",
                transform: "rotateX(90deg)",
              }}
            />
            <div
              aria-hidden
              className="absolute top-0 left-0 bg-bg2"
              style={{
                width: WAND,
                height: TIEFE,
                transformOrigin: "left",
                transform: "rotateY(-90deg)",
              }}
            />

            {sektionen.map((s) => {
              const f = plan.sektionen[String(s.id)];
              if (!f) return null;
              return (
                <Fragment key={s.id}>
                  <div
                    className="absolute rounded-md border-2 border-dashed"
                    style={{
                      left: Z * f.x,
                      top: Z * f.y,
                      width: Z * f.w,
                      height: Z * f.h,
                      backgroundColor: s.farbe + "12",
                      borderColor: s.farbe + "66",
                      transform: "translateZ(0.5px)",
                    }}
                  />
                  <Schild
                    x={Z * (f.x + f.w / 2)}
                    y={Z * f.y + 10}
                    hoehe={64}
                    kamera={kamera}
                    uebergang={uebergang}
                  >
                    <span
                      className="rounded-md border bg-bg1/90 px-2 py-0.5 text-xs font-semibold whitespace-nowrap"
                      style={{ color: s.farbe, borderColor: s.farbe + "88" }}
                    >
                      {s.name}
                    </span>
                  </Schild>
                </Fragment>
              );
            })}

            {treffer?.weg && ziel && (
              <svg
                key={"weg " + zielRegal?.id}
                aria-hidden
                className="pointer-events-none absolute top-0 left-0"
                width={BREITE}
                height={TIEFE}
                style={{ transform: "translateZ(1px)" }}
              >
                <polyline
                  className="plan-weg"
                  points={treffer.weg.map((p) => `${p.x * Z},${p.y * Z}`).join(" ")}
                  fill="none"
                  stroke="var(--color-acc)"
                  strokeWidth={5}
                  strokeDasharray="16 20"
                />
                <circle cx={ziel.x * Z} cy={ziel.y * Z} r={9} fill="var(--color-acc)" />
              </svg>
            )}

            <Regale3D
              regale={plan.regale}
              artikel={artikel}
              jeName={zuordnung}
              nutzung={nutzung}
              ausgewaehlt={ausgewaehlt}
              gesucht={zielRegal?.id ?? null}
              onKlick={regalGeklickt}
            />

            {zielRegal && (
              <Schild
                key={"hier " + zielRegal.id}
                x={Z * (zielRegal.x + zielRegal.w / 2)}
                y={Z * (zielRegal.y + zielRegal.h / 2)}
                hoehe={68}
                kamera={kamera}
                uebergang={uebergang}
              >
                <span className="plan-huepfen flex items-center gap-1 rounded-full bg-acc px-2.5 py-1 text-xs font-bold text-acc-ink shadow-lg">
                  <MapPin size={13} aria-hidden />
                  Hier!
                </span>
              </Schild>
            )}

            {plan.tor && (
              <>
                <div
                  aria-hidden
                  className="absolute rounded-full border-[3px] border-ok"
                  style={{
                    left: Z * plan.tor.x,
                    top: Z * plan.tor.y,
                    width: Z,
                    height: Z,
                    transform: "translateZ(0.5px)",
                  }}
                />
                <Schild
                  x={Z * (plan.tor.x + 0.5)}
                  y={Z * (plan.tor.y + 0.5)}
                  hoehe={26}
                  kamera={kamera}
                  uebergang={uebergang}
                >
                  <span className="flex items-center gap-1 rounded-md border border-ok bg-bg1/90 px-2 py-0.5 text-xs font-semibold whitespace-nowrap text-ok">
                    <DoorOpen size={13} aria-hidden />
                    Tor / Eingang
                  </span>
                </Schild>
              </>
            )}
          </div>
        )}
      </div>

      <p className="text-xs text-mut">
        Anfassen und drehen wie ein Modell · dunklere Regale = mehr Zugriffe · rot = unter
        Mindestbestand · Bearbeiten in der 2D-Ansicht
      </p>
    </div>
  );
}

/**
 * False until the page has been painted once. The hall's first drawing takes long without a GPU;
 * the page around it stands meanwhile.
 */
function useNachErstemBild(): boolean {
  const [da, setDa] = useState(false);
  useEffect(() => {
    let uhr: number | undefined;
    const bild = requestAnimationFrame(() => {
      uhr = window.setTimeout(() => setDa(true));
    });
    // A view that draws no frames (hidden, or throttled) shows the hall all the same.
    const spaetestens = window.setTimeout(() => setDa(true), 250);
    return () => {
      cancelAnimationFrame(bild);
      window.clearTimeout(uhr);
      window.clearTimeout(spaetestens);
    };
  }, []);
  return da;
}

/** A label floating above a floor point, turned back so that it always faces the viewer. */
function Schild({
  x,
  y,
  hoehe,
  kamera,
  uebergang,
  children,
}: {
  x: number;
  y: number;
  hoehe: number;
  kamera: Kamera;
  uebergang: string;
  children: ReactNode;
}) {
  return (
    <div
      className="pointer-events-none absolute"
      style={{
        left: x,
        top: y,
        transformStyle: "preserve-3d",
        transform: `translateZ(${hoehe}px) rotateZ(${-kamera.drehung}deg) rotateX(${-kamera.neigung}deg)`,
        transition: uebergang,
      }}
    >
      <div className="absolute bottom-0 left-0 w-max -translate-x-1/2">{children}</div>
    </div>
  );
}

const Regale3D = memo(function Regale3D({
  regale,
  artikel,
  jeName,
  nutzung,
  ausgewaehlt,
  gesucht,
  onKlick,
}: {
  regale: readonly Regal[];
  artikel: readonly ArtikelEintrag[];
  jeName: ReadonlyMap<string, readonly number[]>;
  nutzung: RegalNutzung;
  ausgewaehlt: string | null;
  gesucht: string | null;
  onKlick: (id: string) => void;
}) {
  return (
    <>
      {regale.map((r, i) => {
        const seine = jeName.get(r.name) ?? [];
        return (
          <Regal3D
            key={"r" + i + r.id}
            regal={r}
            z={nutzung.zugriffe.get(r.id) ?? 0}
            zmax={nutzung.zmax}
            kritisch={nutzung.kritisch.has(r.id)}
            anzahl={seine.length}
            erster={seine.length > 0 ? artikel[seine[0]].name : null}
            markiert={r.id === ausgewaehlt || r.id === gesucht}
            onKlick={onKlick}
          />
        );
      })}
    </>
  );
});

function Regal3D({
  regal,
  z,
  zmax,
  kritisch,
  anzahl,
  erster,
  markiert,
  onKlick,
}: {
  regal: Regal;
  z: number;
  zmax: number;
  kritisch: boolean;
  anzahl: number;
  erster: string | null;
  markiert: boolean;
  onKlick: (id: string) => void;
}) {
  const w = Z * regal.w - 4;
  const h = Z * regal.h - 4;
  const m = staerke3d(z, zmax);
  const flaeche: CSSProperties = { position: "absolute" };
  return (
    <div
      title={`${regal.name} · ${z} Zugriffe (60 Tage)`}
      className="absolute cursor-pointer"
      style={{
        left: Z * regal.x + 2,
        top: Z * regal.y + 2,
        width: w,
        height: h,
        transformStyle: "preserve-3d",
      }}
      onClick={() => onKlick(regal.id)}
    >
      <div
        style={{
          ...flaeche,
          left: 0,
          top: h - REGAL_HOEHE,
          width: w,
          height: REGAL_HOEHE,
          transformOrigin: "bottom",
          transform: "rotateX(-90deg)",
          backgroundColor: kritisch ? "rgba(220, 38, 38, 0.55)" : `rgba(146, 64, 14, ${m})`,
        }}
      />
      <div
        style={{
          ...flaeche,
          left: w - REGAL_HOEHE,
          top: 0,
          width: REGAL_HOEHE,
          height: h,
          transformOrigin: "right",
          transform: "rotateY(90deg)",
          backgroundColor: kritisch ? "rgba(185, 28, 28, 0.65)" : `rgba(120, 53, 15, ${m})`,
        }}
      />
      <div
        className={`flex flex-col justify-center overflow-hidden rounded-sm border-2 px-1.5 text-[10px] leading-tight regal-schrift ${kritisch ? "plan-puls" : ""}`}
        style={{
          ...flaeche,
          inset: 0,
          transform: `translateZ(${REGAL_HOEHE}px)`,
          backgroundColor: kritisch ? "rgba(220, 38, 38, 0.45)" : `rgba(217, 119, 6, ${m})`,
          borderColor: kritisch
            ? "var(--color-bad)"
            : "color-mix(in oklab, var(--color-acc) 50%, transparent)",
          boxShadow: markiert ? "0 0 0 3px var(--color-acc)" : undefined,
        }}
      >
        <span className="truncate font-semibold">{regalLabel(regal.name)}</span>
        {erster !== null && (
          <span className="truncate">
            {erster}
            {anzahl > 1 && ` +${anzahl - 1}`}
          </span>
        )}
        <span className="truncate">{z}× genutzt</span>
      </div>
    </div>
  );
}

"use client";
import { CloudDownload, CloudUpload, LoaderCircle } from "lucide-react";
import { type ReactNode, useEffect, useRef, useState } from "react";
import { FEHLER_TEXTE, fehlerText } from "@/basis/fehler";
import { syncAusfuehren, syncKonfliktLoesen, type KonfliktWahl } from "@/sync/abgleich";

const ZEIT = new Intl.DateTimeFormat("de-DE", { dateStyle: "medium", timeStyle: "short" });
const TAKT_MS = 45_000;

function zeitText(iso: string): string {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? iso : ZEIT.format(d);
}

/**
 * The sync timer of the working pages (at once, every 45 seconds, when the window shows again)
 * and the banner of a conflict with its two choices. Errors and other outcomes stay silent.
 */
export function SyncKonfliktBanner() {
  const [cloudZeit, setCloudZeit] = useState<string | null>(null);
  const [laeuft, setLaeuft] = useState(false);
  const [fehler, setFehler] = useState<string | null>(null);
  // Read by ticks that end while a choice runs: its outcome decides, not theirs.
  const wahlLaeuft = useRef(false);
  const entfernt = useRef(false);

  useEffect(() => {
    // Per mounting: results of ticks of an earlier mounting (StrictMode mounts twice) are dropped.
    let weg = false;
    entfernt.current = false;
    const tick = () => {
      syncAusfuehren().then(
        (e) => {
          if (weg) return;
          if (e.art === "konflikt") setCloudZeit(e.cloudStand);
          else if (e.art === "ok" && !wahlLaeuft.current) {
            setCloudZeit(null);
            setFehler(null);
          }
        },
        (e: unknown) => {
          // Nothing was recorded; the next tick decides afresh.
          console.warn("Cloud-Abgleich fehlgeschlagen:", e);
        },
      );
    };
    tick();
    const uhr = setInterval(tick, TAKT_MS);
    const sichtbar = () => {
      if (document.visibilityState !== "hidden") tick();
    };
    document.addEventListener("visibilitychange", sichtbar);
    return () => {
      weg = true;
      entfernt.current = true;
      clearInterval(uhr);
      document.removeEventListener("visibilitychange", sichtbar);
    };
  }, []);

  async function waehlen(wahl: KonfliktWahl) {
    setLaeuft(true);
    setFehler(null);
    wahlLaeuft.current = true;
    try {
      const e = await syncKonfliktLoesen(wahl);
      if (entfernt.current) return;
      if (e.art === "ok") setCloudZeit(null);
      else setFehler(FEHLER_TEXTE.konfliktMisslungen + (e.art === "fehler" ? e.grund : e.art));
    } catch (e) {
      if (!entfernt.current) setFehler(FEHLER_TEXTE.konfliktMisslungen + fehlerText(e));
    } finally {
      wahlLaeuft.current = false;
      if (!entfernt.current) setLaeuft(false);
    }
  }

  if (cloudZeit === null) return null;
  const symbol = (icon: ReactNode) =>
    laeuft ? <LoaderCircle size={15} className="animate-spin" aria-hidden /> : icon;
  return (
    <div role="alert" className="mb-5 rounded-xl border border-warn/40 bg-warn/10 px-4 py-3">
      <p className="font-semibold text-warn">Cloud-Abgleich: Welcher Stand soll gelten?</p>
      <p className="mt-1 text-sm text-mut">
        Auf einem anderen Gerät wurde {zeitText(cloudZeit)} gespeichert – und auch hier gibt es neue
        Änderungen. Bitte wählen (der jeweils andere Stand wird überschrieben):
      </p>
      <div className="mt-3 flex flex-wrap gap-2">
        <button type="button" className="btn" disabled={laeuft} onClick={() => waehlen("cloud")}>
          {symbol(<CloudDownload size={15} aria-hidden />)}
          Cloud-Stand übernehmen
        </button>
        <button type="button" className="btn" disabled={laeuft} onClick={() => waehlen("lokal")}>
          {symbol(<CloudUpload size={15} aria-hidden />)}
          Meinen Stand hochladen
        </button>
      </div>
      {fehler && <p className="mt-2 text-sm text-bad">{fehler}</p>}
    </div>
  );
}

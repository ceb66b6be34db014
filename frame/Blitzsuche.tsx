"use client";
import { Boxes, CornerDownLeft, Search } from "lucide-react";
import { useRouter } from "next/navigation";
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { ErrorBoundary } from "react-error-boundary";
import { useAlleArtikel } from "@/store/artikelCache";
import { useAuftraege } from "@/store/auftraege";
import { useKunden } from "@/store/kunden";
import { useModuleAus } from "@/store/module";
import { useWerkzeuge } from "@/store/werkzeuge";
import { erscheinungsZeit, sanftFokussieren } from "./autoFokus";
import { sucheEreignis, suchTexteVorbereiten, trefferListe, type SuchTreffer } from "./suche";
import { useSeitenSperre } from "./seitenSperre";
import { uebergabeMelden } from "./uebergabe";

const FOKUS_VERZUG_MS = 20;

function istSuchTaste(e: globalThis.KeyboardEvent): boolean {
  return (e.ctrlKey || e.metaKey) && e.key.toLowerCase() === "k";
}

/**
 * The quick search palette: Ctrl+K or Cmd+K, or the navigation's search buttons. Mounted once by
 * the frame; while closed it renders nothing and reads no table.
 */
export function Blitzsuche() {
  const [offen, setOffen] = useState(false);
  const offenRef = useRef(false);
  offenRef.current = offen;

  useEffect(() => {
    // Capture, so the keys reach the palette before any field or dialog of the page.
    const taste = (e: globalThis.KeyboardEvent) => {
      if (istSuchTaste(e)) {
        e.preventDefault();
        setOffen((o) => !o);
      } else if (e.key === "Escape" && offenRef.current) {
        // Closes the palette only, not a dialog of the page beneath it.
        e.preventDefault();
        e.stopPropagation();
        setOffen(false);
      }
    };
    const oeffnen = () => setOffen(true);
    window.addEventListener("keydown", taste, true);
    window.addEventListener(sucheEreignis, oeffnen);
    return () => {
      window.removeEventListener("keydown", taste, true);
      window.removeEventListener(sucheEreignis, oeffnen);
    };
  }, []);

  if (!offen) return null;
  return (
    // A failing palette closes itself; the page it opened over carries on.
    <ErrorBoundary fallback={null} onError={() => setOffen(false)}>
      <Palette schliessen={() => setOffen(false)} />
    </ErrorBoundary>
  );
}

function Palette({ schliessen }: { schliessen: () => void }) {
  useSeitenSperre();
  const router = useRouter();
  const artikel = useAlleArtikel();
  const auftraege = useAuftraege();
  const kunden = useKunden();
  const werkzeuge = useWerkzeuge();
  const aus = useModuleAus();
  const [query, setQuery] = useState("");
  const [auswahl, setAuswahl] = useState(0);
  const eingabe = useRef<HTMLInputElement>(null);
  const liste = useRef<HTMLDivElement>(null);

  const treffer = useMemo(
    () => trefferListe(query, { artikel, auftraege, kunden, werkzeuge }, aus ?? []),
    [query, artikel, auftraege, kunden, werkzeuge, aus],
  );
  // After painting, so the list shows at once and the first keystroke only scans.
  useEffect(
    () => suchTexteVorbereiten({ artikel, auftraege, kunden, werkzeuge }),
    [artikel, auftraege, kunden, werkzeuge],
  );
  // Kept inside the list when the data shrink underneath the selection.
  const gewaehlt = Math.min(auswahl, treffer.length - 1);

  useEffect(() => {
    const seit = erscheinungsZeit();
    const t = setTimeout(() => sanftFokussieren(eingabe.current, seit), FOKUS_VERZUG_MS);
    return () => clearTimeout(t);
  }, []);

  useEffect(() => {
    liste.current
      ?.querySelector(`[data-index="${gewaehlt}"]`)
      ?.scrollIntoView({ block: "nearest" });
  }, [gewaehlt]);

  function waehlen(t: SuchTreffer) {
    schliessen();
    router.push(t.href);
    uebergabeMelden(t.href);
  }

  function taste(e: KeyboardEvent) {
    if (e.key === "ArrowDown") {
      e.preventDefault();
      setAuswahl(Math.min(gewaehlt + 1, treffer.length - 1));
    } else if (e.key === "ArrowUp") {
      e.preventDefault();
      setAuswahl(Math.max(gewaehlt - 1, 0));
    } else if (e.key === "Enter") {
      e.preventDefault();
      if (gewaehlt >= 0) waehlen(treffer[gewaehlt]);
    }
  }

  return (
    <div
      className="fixed inset-0 z-[70] bg-black/60 px-4 pt-[12vh]"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) schliessen();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Blitzsuche"
        className="card mx-auto w-full max-w-[36rem] overflow-hidden p-0 shadow-2xl"
        onKeyDown={taste}
      >
        <div className="flex items-center gap-3 border-b border-line px-4">
          <Search size={17} className="shrink-0 text-mut" aria-hidden="true" />
          <input
            ref={eingabe}
            className="min-w-0 flex-1 bg-transparent py-3.5 text-sm outline-none"
            aria-label="Blitzsuche"
            placeholder="Artikel, Auftrag, Kunde, Werkzeug oder Seite suchen …"
            value={query}
            onChange={(e) => {
              setQuery(e.target.value);
              setAuswahl(0);
            }}
          />
          <kbd className="hidden rounded border border-line px-1.5 text-[10px] text-mut sm:inline">
            Esc
          </kbd>
        </div>
        {treffer.length === 0 ? (
          <p className="py-8 text-center text-sm text-mut">Nichts gefunden.</p>
        ) : (
          <div
            ref={liste}
            role="listbox"
            aria-label="Treffer"
            className="max-h-[52vh] overflow-y-auto overscroll-contain p-2"
          >
            {treffer.map((t, i) => (
              <TrefferZeile
                key={t.key}
                treffer={t}
                index={i}
                kopf={i === 0 || treffer[i - 1].gruppe !== t.gruppe}
                gewaehlt={i === gewaehlt}
                waehlen={() => waehlen(t)}
                zeigen={() => setAuswahl(i)}
              />
            ))}
          </div>
        )}
        <div className="flex items-center justify-between gap-3 border-t border-line px-4 py-2 text-[10px] text-mut">
          <span className="flex items-center gap-1.5">
            <Boxes size={11} aria-hidden="true" />
            Norvelta
          </span>
          <span>↑↓ wählen · ⏎ öffnen · Esc schließen</span>
        </div>
      </div>
    </div>
  );
}

function TrefferZeile({
  treffer: t,
  index,
  kopf,
  gewaehlt,
  waehlen,
  zeigen,
}: {
  treffer: SuchTreffer;
  index: number;
  kopf: boolean;
  gewaehlt: boolean;
  waehlen: () => void;
  zeigen: () => void;
}) {
  const Icon = t.icon;
  return (
    <>
      {kopf && (
        <div className="px-2 pt-2 pb-1 text-[10px] font-semibold tracking-wider text-mut uppercase">
          {t.gruppe}
        </div>
      )}
      <button
        type="button"
        role="option"
        aria-selected={gewaehlt}
        data-index={index}
        className={`flex w-full items-center gap-3 rounded-lg px-2 py-2 text-left ${
          gewaehlt ? "bg-acc/10" : "hover:bg-bg2"
        }`}
        // Movement, not entering: a row scrolled under a resting pointer does not take over.
        onMouseMove={gewaehlt ? undefined : zeigen}
        onClick={waehlen}
      >
        <Icon
          size={15}
          className={`shrink-0 ${gewaehlt ? "text-acc" : "text-mut"}`}
          aria-hidden="true"
        />
        <span className="min-w-0 flex-1">
          <span className="block truncate text-sm">{t.titel}</span>
          <span className="block truncate text-xs text-mut">{t.sub}</span>
        </span>
        {gewaehlt && <CornerDownLeft size={13} className="shrink-0 text-mut" aria-hidden="true" />}
      </button>
    </>
  );
}

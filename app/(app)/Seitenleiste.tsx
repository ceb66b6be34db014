"use client";
import { Boxes, Menu, Search, X } from "lucide-react";
import Link from "next/link";
import { usePathname } from "next/navigation";
import { useEffect, useState, useSyncExternalStore } from "react";
import { aktivesKonto, istBetreiber } from "@/accounts/konten";
import type { Konto } from "@/accounts/typen";
import { useModuleAus } from "@/store/module";
import { eintragAktiv, sichtbareEintraege } from "@/frame/navigation";
import { browserPlattform, sucheEreignis, suchTaste } from "@/frame/suche";
import { ThemeUmschalter } from "@/frame/ThemeUmschalter";

function sucheOeffnen() {
  window.dispatchEvent(new Event(sucheEreignis));
}

const nieAendern = () => () => {};

/** The platform's key for the quick search; the exported page names Ctrl until it knows. */
function useSuchTaste() {
  const plattform = useSyncExternalStore(nieAendern, browserPlattform, () => "");
  return suchTaste(plattform);
}

function MarkenLink({ konto, mitUntertitel }: { konto: Konto | null; mitUntertitel: boolean }) {
  return (
    <Link
      href={konto ? "/dashboard" : "/"}
      title={konto ? "Zum Dashboard" : "Zurück zur Website"}
      className="flex items-center gap-2.5"
    >
      <span className="flex size-9 items-center justify-center rounded-xl bg-acc/10 text-acc">
        <Boxes size={20} />
      </span>
      <span className="leading-tight">
        <span className="block text-[15px] font-bold">Norvelta</span>
        {mitUntertitel && <span className="block text-[11px] text-mut">Lager &amp; Inventur</span>}
      </span>
    </Link>
  );
}

function Eintraege({
  pfad,
  betreiber,
  schliessen,
}: {
  pfad: string;
  betreiber: boolean;
  schliessen: () => void;
}) {
  const aus = useModuleAus();
  return (
    <nav className="flex flex-col gap-1">
      {sichtbareEintraege(aus, betreiber).map((e) => {
        const aktiv = eintragAktiv(pfad, e);
        const Icon = e.icon;
        return (
          <Link
            key={e.pfad}
            href={e.pfad}
            onClick={schliessen}
            aria-current={aktiv ? "page" : undefined}
            className={`flex items-center gap-3 rounded-lg px-3 py-1.5 text-sm transition-colors ${
              aktiv ? "bg-acc/10 text-acc" : "text-mut hover:bg-bg2 hover:text-ink"
            }`}
          >
            <Icon size={17} />
            {e.label}
          </Link>
        );
      })}
    </nav>
  );
}

function Fusszeile({ name, schliessen }: { name: string | null; schliessen: () => void }) {
  return (
    <div className="mt-6 flex flex-col gap-3">
      {name && (
        <p className="truncate text-[11px] text-mut" title={name}>
          Angemeldet: {name}
        </p>
      )}
      <div className="flex items-center gap-2 text-xs text-mut">
        <ThemeUmschalter kompakt />
        Hell / Dunkel
      </div>
      <p className="text-[11px] text-mut">
        <Link href="/impressum" onClick={schliessen} className="hover:text-ink">
          Impressum
        </Link>
        {" · "}
        <Link href="/datenschutz" onClick={schliessen} className="hover:text-ink">
          Datenschutz
        </Link>
      </p>
    </div>
  );
}

/** Navigation of the working pages: sidebar from 48rem, top bar with drawer below. */
export function Seitenleiste() {
  const pfad = usePathname();
  const [konto, setKonto] = useState<Konto | null>(null);
  const [schubladeOffen, setSchubladeOffen] = useState(false);

  useEffect(() => {
    setKonto(aktivesKonto());
    setSchubladeOffen(false);
  }, [pfad]);

  const betreiber = istBetreiber(konto);
  const name = konto ? konto.name || konto.email : null;
  const schliessen = () => setSchubladeOffen(false);
  const taste = useSuchTaste();

  return (
    <>
      <aside className="sticky top-0 z-40 hidden h-screen w-60 shrink-0 flex-col overflow-y-auto border-r border-line bg-bg1 px-4 py-6 md:flex">
        <MarkenLink konto={konto} mitUntertitel />
        <button
          type="button"
          title={`Blitzsuche öffnen (${taste.lang})`}
          onClick={sucheOeffnen}
          className="mt-5 mb-4 flex w-full items-center gap-2 rounded-lg border border-line px-3 py-2 text-sm text-mut transition-colors hover:border-acc/50"
        >
          <Search size={16} />
          Suchen
          <kbd className="ml-auto rounded border border-line px-1.5 text-[10px]">{taste.kurz}</kbd>
        </button>
        <Eintraege pfad={pfad} betreiber={betreiber} schliessen={schliessen} />
        <div className="mt-auto">
          <Fusszeile name={name} schliessen={schliessen} />
        </div>
      </aside>

      <header className="sticky top-0 z-40 flex items-center justify-between border-b border-line bg-bg1 px-4 py-3 md:hidden">
        <MarkenLink konto={konto} mitUntertitel={false} />
        <div className="flex items-center gap-2">
          <button
            type="button"
            className="btn-icon"
            title="Blitzsuche öffnen"
            aria-label="Suchen"
            onClick={sucheOeffnen}
          >
            <Search size={18} />
          </button>
          <button
            type="button"
            className="btn-icon"
            title="Menü öffnen"
            aria-label="Menü öffnen"
            onClick={() => setSchubladeOffen(true)}
          >
            <Menu size={20} />
          </button>
        </div>
      </header>

      {schubladeOffen && (
        <div
          className="fixed inset-0 z-[55] bg-black/50 md:hidden"
          onMouseDown={(e) => {
            if (e.target === e.currentTarget) schliessen();
          }}
        >
          <div className="absolute top-0 right-0 flex h-full w-72 max-w-[85%] flex-col overflow-y-auto border-l border-line bg-bg1 p-4">
            <div className="mb-4 flex items-center justify-between">
              <span className="font-bold">Menü</span>
              <button
                type="button"
                className="btn-icon"
                aria-label="Menü schließen"
                onClick={schliessen}
              >
                <X size={16} />
              </button>
            </div>
            <Eintraege pfad={pfad} betreiber={betreiber} schliessen={schliessen} />
            <Fusszeile name={name} schliessen={schliessen} />
          </div>
        </div>
      )}
    </>
  );
}

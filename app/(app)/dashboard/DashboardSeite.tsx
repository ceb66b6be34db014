"use client";
import Link from "next/link";
import { useRouter } from "next/navigation";
import {
  ArrowDownRight,
  ArrowUpRight,
  ChevronRight,
  FileText,
  Printer,
  Sparkles,
  TriangleAlert,
  Wrench,
} from "lucide-react";
import { useEffect, useMemo, useState, type ReactNode } from "react";
import { berechneEmpfehlungen, empfehlungenVorlesen } from "@/analysis/empfehlungen";
import { bestandsKennzahlen, ueberfaelligeWerkzeuge } from "@/analysis/kennzahlen";
import { druckeBestellliste } from "@/documents/belege";
import { istDemo } from "@/frame/demoModus";
import { KpiKarte } from "@/frame/KpiKarte";
import { modulAktiv } from "@/frame/module";
import {
  useAuftragZahlen,
  useBewegungenHeute,
  useLetzteBewegungen,
  useLiveBerechnung,
  useWerkzeugListe,
} from "@/store/dashboard";
import { useArtikelListe, useSektionen } from "@/store/artikel";
import { formatDatumZeit, formatEuro, formatMenge, formatZahl } from "@/basis/format";
import { useModuleAus } from "@/store/module";
import { Leitfaden } from "./Leitfaden";
import { leitfadenAusblenden, leitfadenStandLesen, type LeitfadenStand } from "./leitfadenStand";
import { useTagesTakt } from "./tagesTakt";
import { Willkommen } from "./Willkommen";
import { SuchFeld } from "@/frame/Formular";
import { artikelFuerSeiteVorlesen, fuerSeiteVorlesen } from "../vorlesen";

artikelFuerSeiteVorlesen();
fuerSeiteVorlesen(empfehlungenVorlesen);

const datumLang = new Intl.DateTimeFormat("de-DE", { dateStyle: "full" });

export function DashboardSeite() {
  const router = useRouter();
  const takt = useTagesTakt();
  const sektionen = useSektionen();
  const artikel = useArtikelListe();
  const letzte = useLetzteBewegungen(8);
  const heute = useBewegungenHeute(takt);
  const kennzahlenDa = sektionen !== undefined && artikel !== undefined && letzte !== undefined;
  const empfehlungen = useLiveBerechnung(berechneEmpfehlungen, [takt], kennzahlenDa);
  const werkzeuge = useWerkzeugListe(takt);
  const auftraege = useAuftragZahlen();
  const aus = useModuleAus() ?? [];
  const [suche, setSuche] = useState("");
  const [leitfaden, setLeitfaden] = useState<LeitfadenStand | null>(null);

  useEffect(() => {
    if (istDemo()) return;
    let aktiv = true;
    leitfadenStandLesen().then(
      (stand) => {
        if (aktiv) setLeitfaden(stand);
      },
      () => {
        // Unreadable checklist values: the checklist stays hidden.
      },
    );
    return () => {
      aktiv = false;
    };
  }, []);

  const { kritisch, lagerwert, artikelJeSektion } = useMemo(
    () => bestandsKennzahlen(artikel ?? []),
    [artikel],
  );

  if (!sektionen || !artikel || !letzte) return null;
  if (sektionen.length === 0 && artikel.length === 0) return <Willkommen />;

  const jetzt = new Date();
  const ueberfaellig = ueberfaelligeWerkzeuge(werkzeuge ?? [], jetzt);
  const angebote = auftraege?.angebote ?? 0;

  const blick: { icon: ReactNode; anzahl: number; text: string; href: string }[] = [];
  if (kritisch.length > 0) {
    blick.push({
      icon: <TriangleAlert size={18} className="text-warn" aria-hidden />,
      anzahl: kritisch.length,
      text: "unter Mindestbestand",
      href: "/artikel?kritisch=1",
    });
  }
  if (modulAktiv("werkzeuge", aus) && ueberfaellig > 0) {
    blick.push({
      icon: <Wrench size={18} className="text-bad" aria-hidden />,
      anzahl: ueberfaellig,
      text: ueberfaellig === 1 ? "Werkzeug überfällig" : "Werkzeuge überfällig",
      href: "/werkzeuge",
    });
  }
  if (modulAktiv("auftraege", aus) && angebote > 0) {
    blick.push({
      icon: <FileText size={18} className="text-acc" aria-hidden />,
      anzahl: angebote,
      text: angebote === 1 ? "offenes Angebot" : "offene Angebote",
      href: "/auftraege",
    });
  }

  function ausblenden() {
    leitfadenAusblenden().then(
      () => setLeitfaden((s) => (s ? { ...s, ausgeblendet: true } : s)),
      () => {
        // Not written: the card stays, the user can try again.
      },
    );
  }

  function drucken() {
    druckeBestellliste(kritisch, new Map((sektionen ?? []).map((s) => [s.id, s.name])));
  }

  return (
    <div className="space-y-6">
      <header className="flex flex-wrap items-end justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold">Dashboard</h1>
          <p className="text-sm text-mut">{datumLang.format(jetzt)}</p>
        </div>
        <form
          role="search"
          className="w-full sm:w-72"
          onSubmit={(e) => {
            e.preventDefault();
            router.push("/artikel?q=" + encodeURIComponent(suche));
          }}
        >
          <SuchFeld
            placeholder="Artikel schnell suchen …"
            value={suche}
            onChange={(e) => setSuche(e.target.value)}
          />
        </form>
      </header>

      {leitfaden && !leitfaden.ausgeblendet ? (
        <Leitfaden
          daten={{
            sektionen: sektionen.length,
            artikel: artikel.length,
            auftraege: auftraege?.alle ?? 0,
            werkzeuge: werkzeuge?.length ?? 0,
            regale: leitfaden.regale,
            cloud: leitfaden.cloud,
            aus,
          }}
          onAusblenden={ausblenden}
        />
      ) : null}

      <div className="grid grid-cols-2 gap-4 lg:grid-cols-4">
        <KpiKarte
          label="Artikel"
          wert={String(artikel.length)}
          sub={`in ${sektionen.length} Sektionen`}
          href="/artikel"
        />
        <KpiKarte
          label="Lagerwert"
          wert={formatEuro(lagerwert)}
          sub="Menge × EK-Preis"
          href="/artikel"
        />
        <KpiKarte
          label="Unter Mindestbestand"
          wert={String(kritisch.length)}
          sub={kritisch.length > 0 ? "Nachschub prüfen" : "Alles im grünen Bereich"}
          tone={kritisch.length > 0 ? "warn" : "ok"}
          href="/artikel?kritisch=1"
        />
        <KpiKarte
          label="Bewegungen heute"
          wert={String(heute ?? 0)}
          sub="Zu- & Abgänge"
          href="/bewegungen"
        />
      </div>

      {blick.length > 0 ? (
        <section className="card p-5">
          <h2 className="mb-2 font-semibold">Heute im Blick</h2>
          <ul>
            {blick.map((z) => (
              <li key={z.href}>
                <Link
                  href={z.href}
                  className="flex items-center gap-3 rounded px-2 py-2 hover:bg-bg2"
                >
                  {z.icon}
                  <span className="flex-1 text-sm">
                    <strong>{z.anzahl}</strong> {z.text}
                  </span>
                  <ChevronRight size={16} className="text-mut" aria-hidden />
                </Link>
              </li>
            ))}
          </ul>
        </section>
      ) : null}

      {empfehlungen && empfehlungen.length > 0 ? (
        <section className="card p-5">
          <div className="mb-3 flex items-center justify-between gap-2">
            <h2 className="flex items-center gap-2 font-semibold">
              <Sparkles size={18} className="text-acc" aria-hidden />
              Ihr KI-Lagerleiter empfiehlt
            </h2>
            <Link href="/ki?agent=chef" className="link-acc text-sm hover:underline">
              Nachfragen
            </Link>
          </div>
          <ul className="space-y-2">
            {empfehlungen.slice(0, 3).map((e) => (
              <li key={e.art}>
                <Link href={e.href} className="block rounded border border-line p-3 hover:bg-bg2">
                  <span className="chip mb-1 text-xs">{e.titel}</span>
                  <p className="text-sm">{e.text}</p>
                </Link>
              </li>
            ))}
          </ul>
        </section>
      ) : null}

      <div className="grid gap-4 md:grid-cols-2">
        <section className="card p-5">
          <div className="mb-3 flex items-center justify-between gap-2">
            <h2 className="flex items-center gap-2 font-semibold">
              <TriangleAlert size={18} className="text-warn" aria-hidden />
              Kritischer Bestand
            </h2>
            <div className="flex items-center gap-2">
              {kritisch.length > 0 ? (
                <button
                  type="button"
                  className="btn-icon"
                  title="Bestellliste drucken"
                  aria-label="Bestellliste drucken"
                  onClick={drucken}
                >
                  <Printer size={16} />
                </button>
              ) : null}
              <Link href="/artikel?kritisch=1" className="link-acc text-sm hover:underline">
                Alle
              </Link>
            </div>
          </div>
          {kritisch.length === 0 ? (
            <p className="text-sm text-mut">Kein Artikel unter Mindestbestand. 👍</p>
          ) : (
            <ul className="divide-y divide-line">
              {kritisch.slice(0, 6).map((a) => (
                <li key={a.id} className="flex items-center justify-between gap-3 py-2">
                  <div className="min-w-0">
                    <div className="truncate text-sm font-medium">{a.name}</div>
                    <div className="truncate text-xs text-mut">
                      {a.artikelnummer} · {a.lagerort || "kein Lagerort"}
                    </div>
                  </div>
                  <span className="shrink-0 text-sm text-warn tabular-nums">
                    {formatZahl(a.menge)} / min. {formatMenge(a.mindestbestand ?? 0, a.einheit)}
                  </span>
                </li>
              ))}
            </ul>
          )}
        </section>

        <section className="card p-5">
          <div className="mb-3 flex items-center justify-between gap-2">
            <h2 className="font-semibold">Letzte Bewegungen</h2>
            <Link href="/bewegungen" className="link-acc text-sm hover:underline">
              Alle
            </Link>
          </div>
          {letzte.length === 0 ? (
            <p className="text-sm text-mut">Noch keine Buchungen.</p>
          ) : (
            <ul className="divide-y divide-line">
              {letzte.map((b) => {
                const plus = b.delta >= 0;
                const farbe = plus ? "text-ok" : "text-bad";
                return (
                  <li key={b.id} className="flex items-center gap-3 py-2">
                    {plus ? (
                      <ArrowUpRight size={16} className={farbe} aria-hidden />
                    ) : (
                      <ArrowDownRight size={16} className={farbe} aria-hidden />
                    )}
                    <div className="min-w-0 flex-1">
                      <div className="truncate text-sm">{b.label}</div>
                      <div className="text-xs text-mut">{formatDatumZeit(b.createdAt)}</div>
                    </div>
                    <span className={`shrink-0 text-sm tabular-nums ${farbe}`}>
                      {plus ? "+" : ""}
                      {formatMenge(b.delta, b.einheit)}
                    </span>
                  </li>
                );
              })}
            </ul>
          )}
        </section>
      </div>

      <section className="card p-5">
        <h2 className="mb-3 font-semibold">Sektionen</h2>
        {sektionen.length === 0 ? (
          <p className="text-sm text-mut">Noch keine Sektionen angelegt.</p>
        ) : (
          <div className="flex flex-wrap gap-2">
            {sektionen.map((s) => (
              <Link key={s.id} href={`/artikel?s=${s.id}`} className="chip">
                <span
                  className="inline-block h-2 w-2 rounded-full"
                  style={{ backgroundColor: s.farbe }}
                  aria-hidden
                />
                {s.name} ({artikelJeSektion.get(s.id) ?? 0})
              </Link>
            ))}
          </div>
        )}
      </section>
    </div>
  );
}

import {
  ArrowRight,
  Bot,
  Boxes,
  ChartColumn,
  Download,
  FileText,
  Package,
  Play,
  Search,
  ShoppingCart,
  Sparkles,
  Wrench,
  type LucideIcon,
} from "lucide-react";
import Link from "next/link";
import type { ReactNode } from "react";
import { konfig } from "@/basis/konfig";
import { DashboardVorschau } from "./DashboardVorschau";
import {
  ABLAEUFE,
  AGENTEN,
  FRAGEN,
  FUNKTIONEN,
  INSTALLER,
  MODUL_CHIPS,
  ROADMAP,
  ZIELGRUPPEN,
} from "./startseiteTexte";

// The public home page. It is prerendered whole and reads no storage, identity or theme, so it
// is the same for every visitor; the shell's inline script sets the colours before it paints.
// Installer, mail and anchor links are plain <a>: only routes go through Link, so no payload
// is prefetched for a file.

const FUNKTION_SYMBOLE: LucideIcon[] = [Package, FileText, ChartColumn, Wrench, Sparkles, Search];
const ABLAUF_SYMBOLE: Record<(typeof ABLAEUFE)[number]["symbol"], LucideIcon> = {
  einkauf: ShoppingCart,
  dokument: FileText,
  werkzeug: Wrench,
};

function Abschnitt(props: { id?: string; titel: string; einleitung: string; children: ReactNode }) {
  return (
    <section id={props.id} className="scroll-mt-24 py-14">
      <h2 className="text-center text-2xl font-bold">{props.titel}</h2>
      <p className="mx-auto mt-3 max-w-2xl text-center text-mut">{props.einleitung}</p>
      <div className="mt-10">{props.children}</div>
    </section>
  );
}

function Punkt() {
  return <span className="mt-2 size-2 shrink-0 rounded-full bg-acc" />;
}

function Kopf() {
  return (
    <header className="sticky top-0 z-40 border-b border-line bg-bg0/80 backdrop-blur">
      <div className="mx-auto flex max-w-6xl items-center justify-between gap-4 px-4 py-3">
        <Link href="/" className="flex items-center gap-3">
          <span className="flex size-9 items-center justify-center rounded-xl bg-acc/10">
            <Boxes size={20} className="text-acc" />
          </span>
          <span className="leading-tight whitespace-nowrap">
            <span className="block text-[15px] font-bold">Norvelta</span>
            <span className="block text-[11px] text-mut">Lager & Inventur</span>
          </span>
        </Link>
        <nav className="flex items-center gap-3 text-sm whitespace-nowrap sm:gap-4">
          <a href="#funktionen" className="hidden text-mut hover:text-ink sm:inline">
            Funktionen
          </a>
          <a href="#download" className="hidden text-mut hover:text-ink sm:inline">
            Download
          </a>
          <Link href="/registrieren?modus=anmelden" className="text-mut hover:text-ink">
            Anmelden
          </Link>
          <Link href="/registrieren" className="btn btn-acc">
            Kostenlos starten <ArrowRight size={15} />
          </Link>
        </nav>
      </div>
    </header>
  );
}

function Held() {
  return (
    <section className="pt-16 pb-10 text-center">
      <span className="inline-flex items-center gap-2 rounded-full border border-acc/40 bg-acc/10 px-3 py-1 text-xs font-medium text-acc">
        <Bot size={14} /> Neu: KI-Lagerleiter mit Bestell-Vorschlägen
      </span>
      <h1 className="mt-6 text-4xl font-bold tracking-tight sm:text-6xl">
        Ihr Lager.{" "}
        <span className="bg-linear-to-r from-acc to-warn bg-clip-text text-transparent">
          Im Griff.
        </span>
      </h1>
      <p className="mx-auto mt-6 max-w-2xl text-lg text-mut">
        Mehr als Lagerverwaltung: Norvelta wird das KI-Betriebssystem für Ihren Betrieb – mit
        Inventur, Barcode-Scanner und einem KI-Team, das mitdenkt. In 2 Minuten startklar, ohne
        Schulung.
      </p>
      <div className="mt-8 flex flex-wrap justify-center gap-3">
        <Link href="/registrieren" className="btn btn-acc">
          Jetzt kostenlos registrieren <ArrowRight size={15} />
        </Link>
        <Link
          href="/demo"
          className="btn"
          title="Sofort ausprobieren – ohne Konto, mit Beispieldaten"
        >
          <Play size={15} /> Live-Demo ansehen
        </Link>
      </div>
      <div className="mt-3 flex flex-wrap justify-center gap-3">
        <a href={INSTALLER.windows} download className="btn">
          <Download size={15} /> Windows
        </a>
        <a href={INSTALLER.macos} download className="btn">
          <Download size={15} /> macOS
        </a>
      </div>
      <p className="mt-5 text-sm text-mut">
        <span className="text-ok">✓</span> Ihre Daten bleiben auf Ihrem Gerät
      </p>
    </section>
  );
}

function Funktionen() {
  return (
    <Abschnitt
      id="funktionen"
      titel="Alles drin – vom Lager bis zur Rechnung"
      einleitung="Ein Programm statt fünf: Bestand, Aufträge, Kunden, Werkzeuge und Auswertung – alles greift ineinander und wächst mit Ihrem Betrieb."
    >
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
        {FUNKTIONEN.map((f, i) => {
          const Symbol = FUNKTION_SYMBOLE[i];
          return (
            <div key={f.titel} className="card p-5">
              <span className="flex size-10 items-center justify-center rounded-xl bg-acc/10 text-acc">
                <Symbol size={20} />
              </span>
              <h3 className="mt-4 font-semibold">{f.titel}</h3>
              <p className="mt-2 text-sm text-mut">{f.text}</p>
            </div>
          );
        })}
      </div>
    </Abschnitt>
  );
}

function Baukasten() {
  return (
    <section className="py-8">
      <div className="card p-8 text-center">
        <span className="chip chip-on cursor-default">Baukasten-Prinzip</span>
        <h2 className="mt-4 text-2xl font-bold">Nur, was Sie brauchen</h2>
        <p className="mx-auto mt-3 max-w-2xl text-mut">
          Norvelta ist ein Baukasten: Jede Funktion lässt sich einzeln ein- und ausschalten. Ein
          reiner Lagerbetrieb blendet aus, was er nicht braucht – ein Handwerksbetrieb nimmt
          Aufträge und Werkzeug-Verleih dazu. Jederzeit in den Einstellungen umstellbar.
        </p>
        <div className="mt-6 flex flex-wrap justify-center gap-2">
          {MODUL_CHIPS.map((c) => (
            <span key={c} className="chip cursor-default">
              {c}
            </span>
          ))}
        </div>
        <p className="mt-4 text-[11px] text-mut">
          Immer dabei: Dashboard, Artikel & Bestand und das Bewegungsjournal.
        </p>
      </div>
    </section>
  );
}

function KiTeam() {
  return (
    <Abschnitt
      titel="Ihr KI-Team arbeitet mit"
      einleitung="Vier spezialisierte Agenten auf denselben Unternehmensdaten – fragen Sie einfach, wen Sie brauchen. Der Lagerleiter meldet sich sogar von selbst mit Empfehlungen."
    >
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        {AGENTEN.map((a) => (
          <div key={a.titel} className="card p-5">
            <Bot size={20} className="text-acc" />
            <h3 className="mt-3 font-semibold">{a.titel}</h3>
            <p className="mt-2 text-sm text-mut">{a.text}</p>
          </div>
        ))}
      </div>
      <div className="mt-6 text-center">
        <Link
          href="/demo"
          className="inline-flex items-center gap-1.5 text-sm font-medium text-acc hover:underline"
        >
          <Play size={14} /> KI-Team in der Live-Demo testen
        </Link>
      </div>
    </Abschnitt>
  );
}

function Zielgruppen() {
  return (
    <Abschnitt
      titel="Gemacht für Ihren Betrieb"
      einleitung="Ob Werkstatt, Produktion oder Handel – wer Material, Werkzeug und Aufträge im Griff haben will, ist hier richtig."
    >
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
        {ZIELGRUPPEN.map((z) => (
          <div key={z.titel} className="card flex gap-3 p-5">
            <Punkt />
            <div>
              <h3 className="font-semibold">{z.titel}</h3>
              <p className="mt-1 text-sm text-mut">{z.text}</p>
            </div>
          </div>
        ))}
      </div>
    </Abschnitt>
  );
}

function Praxis() {
  return (
    <Abschnitt
      titel="So läuft's in der Praxis"
      einleitung="Vom knappen Bestand bis zur Rechnung – Norvelta begleitet den kompletten Ablauf, ohne Bruch und ohne zweites Programm."
    >
      <div className="grid gap-4 lg:grid-cols-3">
        {ABLAEUFE.map((a) => {
          const Symbol = ABLAUF_SYMBOLE[a.symbol];
          return (
            <div key={a.titel} className="card p-5">
              <div className="flex items-center gap-3">
                <span className="flex size-10 items-center justify-center rounded-xl bg-acc/10 text-acc">
                  <Symbol size={20} />
                </span>
                <h3 className="font-semibold">{a.titel}</h3>
              </div>
              <ol className="mt-4 space-y-3">
                {a.schritte.map((s, i) => (
                  <li key={s} className="flex gap-3 text-sm">
                    <span className="flex size-6 shrink-0 items-center justify-center rounded-full bg-bg2 text-xs font-semibold text-acc">
                      {i + 1}
                    </span>
                    <span className="pt-0.5 text-mut">{s}</span>
                  </li>
                ))}
              </ol>
            </div>
          );
        })}
      </div>
    </Abschnitt>
  );
}

function Fragen() {
  return (
    <section className="py-14">
      <h2 className="text-center text-2xl font-bold">Häufige Fragen</h2>
      {/* details/summary open and close without any script, also before hydration. */}
      <div className="mx-auto mt-8 max-w-3xl space-y-3">
        {FRAGEN.map((f) => (
          <details key={f.frage} className="card group p-5">
            <summary className="flex cursor-pointer list-none items-center justify-between gap-4 font-semibold [&::-webkit-details-marker]:hidden">
              {f.frage}
              <span className="text-mut transition-transform group-open:rotate-180">⌄</span>
            </summary>
            <p className="mt-3 text-sm text-mut">{f.antwort}</p>
          </details>
        ))}
      </div>
    </section>
  );
}

function Roadmap() {
  return (
    <section className="py-8">
      <div className="card p-8">
        <h2 className="text-center text-2xl font-bold">
          Die Roadmap: das KI-Betriebssystem für Ihren Betrieb
        </h2>
        <p className="mt-3 text-center text-mut">
          Norvelta wächst vom Lager zum ganzen Materialfluss.
        </p>
        <div className="mt-8 grid gap-5 sm:grid-cols-2 lg:grid-cols-3">
          {ROADMAP.map((r) => (
            <div key={r.titel} className="flex gap-3">
              <Punkt />
              <div>
                <h3 className="font-semibold">{r.titel}</h3>
                <p className="mt-1 text-sm text-mut">{r.text}</p>
              </div>
            </div>
          ))}
        </div>
      </div>
    </section>
  );
}

function Herunterladen() {
  return (
    <section id="download" className="scroll-mt-24 py-14 text-center">
      <h2 className="text-2xl font-bold">Norvelta als Programm</h2>
      <p className="mx-auto mt-3 max-w-2xl text-mut">
        Läuft direkt im Browser – oder als vollwertiges Desktop-Programm mit eigenem Fenster,
        offline und ohne Browser-Tabs.
      </p>
      <div className="mt-8 flex flex-wrap justify-center gap-3">
        <a href={INSTALLER.windows} download className="btn btn-acc">
          <Download size={15} /> Windows (.exe)
        </a>
        <a href={INSTALLER.macos} download className="btn">
          <Download size={15} /> macOS (.dmg)
        </a>
        <Link href="/dashboard" className="btn">
          Im Browser starten <ArrowRight size={15} />
        </Link>
      </div>
    </section>
  );
}

function Fuss() {
  return (
    <footer className="border-t border-line py-8">
      <nav className="flex justify-center gap-6 text-sm text-mut">
        <Link href="/impressum" className="hover:text-ink">
          Impressum
        </Link>
        <Link href="/datenschutz" className="hover:text-ink">
          Datenschutz
        </Link>
        <a href={`mailto:${konfig.betreiberEmail}`} className="hover:text-ink">
          Kontakt
        </a>
      </nav>
    </footer>
  );
}

export function Startseite() {
  return (
    <>
      <Kopf />
      <main className="mx-auto max-w-6xl px-4">
        <Held />
        <DashboardVorschau />
        <Funktionen />
        <Baukasten />
        <KiTeam />
        <Zielgruppen />
        <Praxis />
        <Fragen />
        <Roadmap />
        <Herunterladen />
      </main>
      <Fuss />
    </>
  );
}

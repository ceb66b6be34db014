"use client";
import { Loader2, Mic, MicOff, Send, Sparkles } from "lucide-react";
import Link from "next/link";
import { useCallback, useEffect, useRef, useState, type FormEvent } from "react";
import { kiAgent, kiAgenten, istKiAgentId, type KiAgent, type KiAgentId } from "@/ai/agenten";
import { kiSchluesselKey, type KiNachricht } from "@/ai/anfrage";
import { gespraechBeiFehler, kiGespraech } from "@/ai/gespraech";
import { fehlerText, istFehler } from "@/basis/fehler";
import { meldeFehler } from "@/basis/meldung";
import { useUebergabe, type Uebergabe } from "@/frame/uebergabe";
import { pdfErstellen } from "@/frame/PdfKnopf";
import { useBestandImSpeicher } from "@/store/einkauf";
import { Gespraech } from "./Gespraech";
import { spracheErkenner, type Erkenner } from "./sprache";

export const KEIN_SCHLUESSEL_TEXT =
  "Kein API-Schlüssel gefunden. Bitte in den Einstellungen einen Anthropic-API-Schlüssel hinterlegen.";

interface Umgebung {
  schluessel: string | null;
  sprache: boolean;
}

/** The stored key and speech support, read once after mounting (the export has no server). */
function useUmgebung(): Umgebung | null {
  const [umgebung, setUmgebung] = useState<Umgebung | null>(null);
  useEffect(() => {
    let schluessel: string | null = null;
    try {
      schluessel = localStorage.getItem(kiSchluesselKey) || null;
    } catch {
      // No local storage (sandbox): the page runs without a key.
    }
    setUmgebung({ schluessel, sprache: spracheErkenner() !== null });
  }, []);
  return umgebung;
}

export function KiSeite() {
  const start = useUebergabe("/ki");
  const umgebung = useUmgebung();
  if (!start || !umgebung) return null;
  return <KiTeam start={start} {...umgebung} />;
}

/** The agent named by `agent`; an unknown or missing value is the chief. */
function agentAus(u: Uebergabe): KiAgentId {
  const id = u.param.get("agent");
  return istKiAgentId(id) ? id : "chef";
}

function Vorschlaege({ agent, senden }: { agent: KiAgent; senden: (text: string) => void }) {
  return (
    <div className="flex flex-wrap justify-center gap-2">
      {agent.vorschlaege.map((v) => (
        <button key={v} type="button" className="chip" onClick={() => senden(v)}>
          {v}
        </button>
      ))}
    </div>
  );
}

function KiTeam({
  start,
  schluessel,
  sprache,
}: {
  start: Uebergabe;
} & Umgebung) {
  // The address names the agent once, when the page mounts.
  const [agentId, setAgentId] = useState<KiAgentId>(() => agentAus(start));
  const [nachrichten, setNachrichten] = useState<KiNachricht[]>([]);
  const [eingabe, setEingabe] = useState("");
  const [beschaeftigt, setBeschaeftigt] = useState(false);
  const [fortschritt, setFortschritt] = useState<string | null>(null);
  const [fehler, setFehler] = useState<string | null>(null);
  const [neuGewaehlt, setNeuGewaehlt] = useState(false);
  const [aufnahme, setAufnahme] = useState(false);
  const stand = useRef({ nachrichten, laeuft: false });
  const erkenner = useRef<Erkenner | null>(null);
  const ende = useRef<HTMLDivElement>(null);
  const agent = kiAgent(agentId);
  // The tools of a turn read the articles and recent movements from memory while the page is open.
  useBestandImSpeicher();

  const gespraechSetzen = useCallback((liste: KiNachricht[]) => {
    stand.current.nachrichten = liste;
    setNachrichten(liste);
  }, []);

  useEffect(() => {
    ende.current?.scrollIntoView({ behavior: "smooth", block: "end" });
  }, [nachrichten, beschaeftigt]);

  useEffect(() => () => erkenner.current?.abort(), []);

  const senden = useCallback(
    async (text: string) => {
      const frage = text.trim();
      if (!frage || stand.current.laeuft) return;
      stand.current.laeuft = true;
      setFehler(null);
      setBeschaeftigt(true);
      setNeuGewaehlt(false);
      setEingabe("");
      const bisher: KiNachricht[] = [
        ...stand.current.nachrichten,
        { role: "user", content: frage },
      ];
      gespraechSetzen(bisher);
      try {
        gespraechSetzen(
          await kiGespraech(
            bisher,
            schluessel,
            (s) => setFortschritt("Führe aus: " + s.name + " …"),
            agent.rolle,
          ),
        );
      } catch (e) {
        gespraechSetzen(gespraechBeiFehler(e) ?? bisher);
        setFehler(istFehler(e, "kiKeinSchluessel") ? KEIN_SCHLUESSEL_TEXT : fehlerText(e));
      } finally {
        stand.current.laeuft = false;
        setBeschaeftigt(false);
        setFortschritt(null);
      }
    },
    [schluessel, agent.rolle, gespraechSetzen],
  );

  const waehlen = (id: KiAgentId) => {
    setAgentId(id);
    setFehler(null);
    setNeuGewaehlt(true);
  };

  const alsPdf = (antwort: string) => {
    // The agent selected now, not the one that answered.
    pdfErstellen(
      ({ pdfKiAntwort }) => pdfKiAntwort(agent.name, antwort),
      (e) => meldeFehler(e),
    );
  };

  const diktieren = () => {
    if (aufnahme) {
      erkenner.current?.stop();
      setAufnahme(false);
      return;
    }
    const Erkenner = spracheErkenner();
    if (!Erkenner) return;
    const r = new Erkenner();
    r.lang = "de-DE";
    r.interimResults = false;
    r.maxAlternatives = 1;
    r.onresult = (ev) => {
      const gehoert = ev.results[0]?.[0]?.transcript ?? "";
      if (gehoert) setEingabe((alt) => (alt ? alt + " " + gehoert : gehoert));
    };
    // Failures of recognition show nothing: recording simply ends.
    r.onend = () => setAufnahme(false);
    r.onerror = () => setAufnahme(false);
    erkenner.current = r;
    setAufnahme(true);
    try {
      r.start();
    } catch {
      setAufnahme(false);
    }
  };

  const abschicken = (e: FormEvent) => {
    e.preventDefault();
    void senden(eingabe);
  };

  const leer = nachrichten.length === 0;
  return (
    <div className="flex h-[calc(100vh-6.5rem)] flex-col gap-3 md:h-[calc(100vh-4rem)]">
      <div className="flex items-center gap-3">
        <div className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-acc text-acc-ink">
          <Sparkles size={20} aria-hidden="true" />
        </div>
        <div>
          <h1 className="text-2xl font-bold">Ihr KI-Team</h1>
          <p className="text-sm text-mut">
            Spezialisierte Agenten auf denselben Daten – wählen Sie, mit wem Sie sprechen.
          </p>
        </div>
      </div>

      <div className="flex flex-wrap gap-2">
        {kiAgenten.map((a) => (
          <button
            key={a.id}
            type="button"
            title={a.kurz}
            aria-pressed={a.id === agentId}
            className={`chip ${a.id === agentId ? "chip-on" : ""}`}
            onClick={() => waehlen(a.id)}
          >
            {a.name}
            <span className="hidden sm:inline"> · {a.kurz}</span>
          </button>
        ))}
      </div>

      {!schluessel && leer && (
        <div className="rounded-xl border border-warn/40 bg-warn/10 px-3 py-2 text-sm">
          Hinweis: Der Assistent braucht einen Anthropic-API-Schlüssel. Falls auf dem Server keiner
          hinterlegt ist, kannst du deinen eigenen in den{" "}
          <Link href="/einstellungen" className="text-acc underline">
            Einstellungen
          </Link>{" "}
          speichern.
        </div>
      )}

      <div className="card min-h-0 flex-1 space-y-3 overflow-y-auto p-4">
        {leer && (
          <div className="flex h-full flex-col items-center justify-center gap-3 text-center">
            <p className="text-sm text-mut">
              Fragen Sie den <b className="text-ink">{agent.name}</b> zum Beispiel:
            </p>
            <Vorschlaege agent={agent} senden={(v) => void senden(v)} />
          </div>
        )}
        <Gespraech nachrichten={nachrichten} alsPdf={alsPdf} />
        {beschaeftigt && (
          <div className="flex items-center gap-2 text-sm text-mut">
            <Loader2 size={16} className="animate-spin" aria-hidden="true" />
            {fortschritt ?? "Denke nach …"}
          </div>
        )}
        {fehler && (
          <div
            role="alert"
            className="rounded-xl border border-bad/40 bg-bad/15 px-3 py-2 text-sm text-bad"
          >
            {fehler}
          </div>
        )}
        <div ref={ende} />
      </div>

      {neuGewaehlt && !leer && (
        <div className="space-y-2">
          <p className="text-center text-sm text-mut">
            Fragen Sie den <b className="text-ink">{agent.name}</b>:
          </p>
          <Vorschlaege agent={agent} senden={(v) => void senden(v)} />
        </div>
      )}

      <form className="flex gap-2" onSubmit={abschicken}>
        <input
          className="input flex-1"
          aria-label="Frage an das KI-Team"
          placeholder={'z. B. "Lege 20 Platten PE-HD 15 mm in Sektion Platten an" …'}
          value={eingabe}
          disabled={beschaeftigt}
          onChange={(e) => setEingabe(e.target.value)}
        />
        {sprache && (
          <button
            type="button"
            className={`btn-icon ${aufnahme ? "text-bad" : ""}`}
            title={aufnahme ? "Aufnahme stoppen" : "Per Sprache diktieren"}
            aria-label={aufnahme ? "Aufnahme stoppen" : "Per Sprache diktieren"}
            disabled={beschaeftigt}
            onClick={diktieren}
          >
            {aufnahme ? (
              <MicOff size={16} aria-hidden="true" />
            ) : (
              <Mic size={16} aria-hidden="true" />
            )}
          </button>
        )}
        <button
          type="submit"
          className="btn btn-acc"
          aria-label="Senden"
          disabled={beschaeftigt || eingabe.trim() === ""}
        >
          <Send size={16} aria-hidden="true" />
          <span className="hidden sm:inline">Senden</span>
        </button>
      </form>
    </div>
  );
}

"use client";
import { BadgeCheck, Check, LoaderCircle, Zap } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { kiSchluesselKey, testeKiVerbindung } from "@/ai/anfrage";
import { fehlerText, istFehler } from "@/basis/fehler";
import { konfig } from "@/basis/konfig";
import { kiSchluesselFehler } from "./einstellungen";
import { Karte } from "./Karte";

type TestStand =
  { art: "keiner" } | { art: "laeuft" } | { art: "ok" } | { art: "fehler"; text: string };

const KEIN_SCHLUESSEL_TEXT =
  "Kein Schlüssel gefunden – bitte erst speichern (oder ANTHROPIC_API_KEY am Server setzen).";

/** The user's own key for the AI vendor, kept in this browser only, and a connection test. */
export function KiKarte() {
  const { kiSchluesselPrefix: prefix, kiKonsoleUrl: konsole } = konfig;
  // The field stays masked; the key itself is never shown, logged or put into a message.
  const [schluessel, setSchluessel] = useState("");
  const [gespeichert, setGespeichert] = useState(false);
  const [speicherFehler, setSpeicherFehler] = useState<string | null>(null);
  const [test, setTest] = useState<TestStand>({ art: "keiner" });
  // A test's answer counts only while no newer test or edit has replaced its state.
  const testNummer = useRef(0);

  useEffect(() => {
    setSchluessel(localStorage.getItem(kiSchluesselKey) ?? "");
    return () => {
      testNummer.current += 1;
    };
  }, []);

  function eingeben(text: string) {
    testNummer.current += 1;
    setSchluessel(text);
    setGespeichert(false);
    setSpeicherFehler(null);
    setTest({ art: "keiner" });
  }

  function speichern() {
    const text = schluessel.trim();
    setSpeicherFehler(null);
    const fehler = kiSchluesselFehler(text, prefix, konsole);
    if (fehler) {
      setSpeicherFehler(fehler);
      return;
    }
    try {
      if (text) localStorage.setItem(kiSchluesselKey, text);
      else localStorage.removeItem(kiSchluesselKey);
    } catch (err) {
      setSpeicherFehler(fehlerText(err));
      return;
    }
    setSchluessel(text);
    setGespeichert(true);
  }

  async function testen() {
    const nummer = ++testNummer.current;
    setTest({ art: "laeuft" });
    let stand: TestStand;
    try {
      // The stored key, not what the field holds unsaved.
      await testeKiVerbindung(localStorage.getItem(kiSchluesselKey) || null);
      stand = { art: "ok" };
    } catch (err) {
      const text = istFehler(err, "kiKeinSchluessel") ? KEIN_SCHLUESSEL_TEXT : fehlerText(err);
      stand = { art: "fehler", text };
    }
    if (nummer === testNummer.current) setTest(stand);
  }

  return (
    <Karte titel="KI-Assistent">
      <p className="mb-3 text-sm text-mut">
        Der KI-Assistent braucht einen <strong>Anthropic-API-Schlüssel</strong> (beginnt mit{" "}
        <code className="font-mono">{prefix}…</code>, erhältlich unter {konsole}). Der Schlüssel
        wird nur lokal in diesem Browser gespeichert; bei einem Server-Deployment kann stattdessen
        die Umgebungsvariable <code className="font-mono">ANTHROPIC_API_KEY</code> gesetzt werden.
      </p>
      <input
        type="password"
        autoComplete="off"
        spellCheck={false}
        className="input font-mono"
        aria-label="Anthropic-API-Schlüssel"
        placeholder={prefix + "…"}
        value={schluessel}
        onChange={(e) => eingeben(e.target.value)}
      />
      {speicherFehler ? <p className="mt-2 text-sm text-bad">{speicherFehler}</p> : null}
      <div className="mt-3 flex flex-wrap items-center gap-2">
        <button type="button" className="btn btn-acc" onClick={speichern}>
          {gespeichert ? (
            <>
              <Check size={15} aria-hidden="true" /> Gespeichert
            </>
          ) : (
            "Speichern"
          )}
        </button>
        <button
          type="button"
          className="btn"
          title="Prüft, ob der KI-Assistent antwortet"
          disabled={test.art === "laeuft"}
          onClick={() => void testen()}
        >
          {test.art === "laeuft" ? (
            <LoaderCircle size={15} className="animate-spin" aria-hidden="true" />
          ) : (
            <Zap size={15} aria-hidden="true" />
          )}{" "}
          Verbindung testen
        </button>
      </div>
      {test.art === "ok" ? (
        <p className="mt-3 flex items-center gap-1.5 text-sm text-ok">
          <BadgeCheck size={16} aria-hidden="true" /> Verbindung erfolgreich – der KI-Assistent ist
          einsatzbereit!
        </p>
      ) : test.art === "fehler" ? (
        <p className="mt-3 text-sm text-bad">{test.text}</p>
      ) : null}
    </Karte>
  );
}

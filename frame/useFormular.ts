"use client";
import { useState, type FormEvent } from "react";
import { fehlerText } from "@/basis/fehler";
import type { AktionsErgebnis } from "@/basis/typen";

/**
 * The state of a dialog form of text fields: the values, the props of each field, the error line
 * and whether it is being sent. `absenden` makes the submit handler: a refusal (`fehler`) or a
 * thrown error shows in the error line and the form stays open; success calls `fertig`.
 */
export function useFormular<T extends { [K in keyof T]: string }>(
  anfang: () => T,
  praefix: string,
) {
  const [werte, setWerte] = useState<T>(anfang);
  const [fehler, setFehler] = useState("");
  const [sendet, setSendet] = useState(false);

  const setzen = <K extends keyof T>(f: K, wert: T[K]) =>
    setWerte((alt) => ({ ...alt, [f]: wert }));

  const feld = <K extends keyof T & string>(f: K) => ({
    id: praefix + f,
    wert: werte[f] as string,
    onWert: (wert: string) => setzen(f, wert as T[K]),
  });

  const absenden =
    (aktion: (werte: T) => Promise<AktionsErgebnis>, fertig: () => void) => (e: FormEvent) => {
      e.preventDefault();
      setFehler("");
      setSendet(true);
      void (async () => {
        try {
          const ergebnis = await aktion(werte);
          if (!ergebnis.fehler) {
            fertig();
            return;
          }
          setFehler(ergebnis.fehler);
        } catch (err) {
          setFehler(fehlerText(err));
        }
        setSendet(false);
      })();
    };

  return { werte, setzen, feld, fehler, sendet, absenden };
}

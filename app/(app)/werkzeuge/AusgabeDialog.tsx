"use client";
import { useState, type FormEvent } from "react";
import { DialogFuss, Feld, TextFeld } from "@/frame/Formular";
import { Modal } from "@/frame/Modal";
import type { Werkzeug } from "@/store/typen";
import { useAusleiher, werkzeugAusgeben } from "@/store/werkzeuge";
import { fristAusFeld, fristVorschlag } from "./liste";

const KEINE_VORSCHLAEGE: readonly string[] = [];

/** Lends one tool: to whom, until when (a day, or none), and a note. */
export function AusgabeDialog({ werkzeug, onClose }: { werkzeug: Werkzeug; onClose: () => void }) {
  const ausleiher = useAusleiher();
  const [anWen, setAnWen] = useState("");
  const [frist, setFrist] = useState(() => fristVorschlag());
  const [notiz, setNotiz] = useState("");
  const [fehler, setFehler] = useState("");
  const [sendet, setSendet] = useState(false);

  async function ausgeben(e: FormEvent) {
    e.preventDefault();
    setFehler("");
    setSendet(true);
    try {
      const ergebnis = await werkzeugAusgeben(werkzeug.id, anWen, fristAusFeld(frist), notiz);
      if (ergebnis.fehler) {
        setFehler(ergebnis.fehler);
        setSendet(false);
        return;
      }
      onClose();
    } catch (err) {
      setFehler(String(err));
      setSendet(false);
    }
  }

  return (
    <Modal titel={`„${werkzeug.name}" ausgeben`} onClose={onClose}>
      <form className="space-y-3" onSubmit={(e) => void ausgeben(e)}>
        {/* No `required`: the operation's own message names what is missing. */}
        <TextFeld
          label="An wen? *"
          id="ausgabe-an-wen"
          wert={anWen}
          onWert={setAnWen}
          placeholder="Mitarbeiter oder Baustelle"
          vorschlaege={{ id: "ausgabe-ausleiher", werte: ausleiher ?? KEINE_VORSCHLAEGE }}
          autoFocus
        />
        <Feld label="Zurück bis" id="ausgabe-frist">
          <input
            id="ausgabe-frist"
            type="date"
            className="input"
            value={frist}
            onChange={(e) => setFrist(e.target.value)}
          />
          <p className="mt-1 text-xs text-mut">
            Nach diesem Tag wird das Werkzeug als überfällig markiert. Feld leer lassen für „ohne
            Termin&quot;.
          </p>
        </Feld>
        <TextFeld
          label="Notiz (optional)"
          id="ausgabe-notiz"
          wert={notiz}
          onWert={setNotiz}
          placeholder="z. B. für Baustelle Hafenstraße"
        />
        <DialogFuss fehler={fehler} onAbbrechen={onClose} weiter="Ausgeben" gesperrt={sendet} />
      </form>
    </Modal>
  );
}

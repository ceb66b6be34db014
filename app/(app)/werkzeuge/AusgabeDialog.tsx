"use client";
import { DialogFuss, Feld, TextFeld } from "@/frame/Formular";
import { Modal } from "@/frame/Modal";
import { useFormular } from "@/frame/useFormular";
import type { Werkzeug } from "@/basis/typen";
import { useAusleiher, werkzeugAusgeben } from "@/store/werkzeuge";
import { fristAusFeld, fristVorschlag } from "./liste";

const KEINE_VORSCHLAEGE: readonly string[] = [];

/** Lends one tool: to whom, until when (a day, or none), and a note. */
export function AusgabeDialog({ werkzeug, onClose }: { werkzeug: Werkzeug; onClose: () => void }) {
  const ausleiher = useAusleiher();
  const { werte, setzen, feld, fehler, sendet, absenden } = useFormular(
    () => ({ anWen: "", frist: fristVorschlag(), notiz: "" }),
    "ausgabe-",
  );

  return (
    <Modal titel={`„${werkzeug.name}" ausgeben`} onClose={onClose}>
      <form
        className="space-y-3"
        onSubmit={absenden(
          (w) => werkzeugAusgeben(werkzeug.id, w.anWen, fristAusFeld(w.frist), w.notiz),
          onClose,
        )}
      >
        {/* No `required`: the operation's own message names what is missing. */}
        <TextFeld
          label="An wen? *"
          {...feld("anWen")}
          placeholder="Mitarbeiter oder Baustelle"
          vorschlaege={{ id: "ausgabe-ausleiher", werte: ausleiher ?? KEINE_VORSCHLAEGE }}
          autoFokus
        />
        <Feld label="Zurück bis" id="ausgabe-frist">
          <input
            id="ausgabe-frist"
            type="date"
            className="input"
            value={werte.frist}
            onChange={(e) => setzen("frist", e.target.value)}
          />
          <p className="mt-1 text-xs text-mut">
            Nach diesem Tag wird das Werkzeug als überfällig markiert. Feld leer lassen für „ohne
            Termin&quot;.
          </p>
        </Feld>
        <TextFeld
          label="Notiz (optional)"
          {...feld("notiz")}
          placeholder="z. B. für Baustelle Hafenstraße"
        />
        <DialogFuss fehler={fehler} onAbbrechen={onClose} weiter="Ausgeben" gesperrt={sendet} />
      </form>
    </Modal>
  );
}

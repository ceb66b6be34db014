"use client";
import { useState, type FormEvent } from "react";
import { Modal } from "@/frame/Modal";
import { EMAIL_BEISPIEL, kontaktSpeichern, type LieferantKontakt } from "@/purchasing/kontakte";

const FELDER: { feld: keyof LieferantKontakt; label: string }[] = [
  { feld: "email", label: "E-Mail (für Bestellungen)" },
  { feld: "ansprechpartner", label: "Ansprechpartner" },
  { feld: "telefon", label: "Telefon" },
  { feld: "notiz", label: "Notiz" },
];

/**
 * The contact data of one supplier. Prefilled from its stored contact, or, without one, only
 * the address shown in its row (which may come from the older record).
 */
export function LieferantDialog({
  name,
  kontakt,
  email,
  onClose,
}: {
  name: string;
  kontakt: LieferantKontakt | undefined;
  email: string;
  onClose: () => void;
}) {
  const [werte, setWerte] = useState<LieferantKontakt>(
    () => kontakt ?? { email, telefon: "", ansprechpartner: "", notiz: "" },
  );
  const [fehler, setFehler] = useState("");
  const [speichert, setSpeichert] = useState(false);

  async function speichern(e: FormEvent) {
    e.preventDefault();
    setFehler("");
    setSpeichert(true);
    try {
      await kontaktSpeichern(name, werte);
      onClose();
    } catch (err) {
      setFehler(String(err));
      setSpeichert(false);
    }
  }

  return (
    <Modal titel={"Lieferant: " + name} onClose={onClose}>
      {/* No check of the address: the mail program gets what was typed, as on the purchasing page. */}
      <form className="space-y-3" noValidate onSubmit={(e) => void speichern(e)}>
        {FELDER.map(({ feld, label }) => (
          <div key={feld}>
            <label className="label" htmlFor={"lieferant-" + feld}>
              {label}
            </label>
            <input
              id={"lieferant-" + feld}
              className="input"
              type={feld === "email" ? "email" : feld === "telefon" ? "tel" : "text"}
              placeholder={feld === "email" ? EMAIL_BEISPIEL : undefined}
              autoFocus={feld === "email"}
              value={werte[feld]}
              onChange={(e) => setWerte({ ...werte, [feld]: e.target.value })}
            />
          </div>
        ))}
        {fehler && (
          <p className="text-sm text-bad" role="alert">
            {fehler}
          </p>
        )}
        <div className="flex justify-end gap-2 pt-1">
          <button type="button" className="btn" onClick={onClose}>
            Abbrechen
          </button>
          <button type="submit" className="btn btn-acc" disabled={speichert}>
            Speichern
          </button>
        </div>
      </form>
    </Modal>
  );
}

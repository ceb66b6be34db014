"use client";
import { useState, type FormEvent } from "react";
import {
  buchungsDelta,
  buchungsMenge,
  buchungsVorschau,
  MENGE_FEHLER,
  type Richtung,
} from "@/articles/buchung";
import { fehlerTextform } from "@/basis/fehler";
import { useAutoFokus } from "@/frame/autoFokus";
import { DialogFuss } from "@/frame/Formular";
import { Modal } from "@/frame/Modal";
import { bucheBestand } from "@/store/bestand";
import { formatMenge } from "@/basis/format";
import type { ArtikelEintrag } from "@/basis/typen";

export function BuchungDialog({
  artikel,
  richtung: startRichtung,
  onClose,
}: {
  artikel: ArtikelEintrag;
  richtung: Richtung;
  onClose: () => void;
}) {
  const [richtung, setRichtung] = useState<Richtung>(startRichtung);
  const [mengeText, setMengeText] = useState("1");
  const [notiz, setNotiz] = useState("");
  const [fehler, setFehler] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const mengeFokus = useAutoFokus<HTMLInputElement>();

  const menge = buchungsMenge(mengeText);
  const vorschau = buchungsVorschau(artikel.menge, richtung, menge);

  async function buchen(e: FormEvent) {
    e.preventDefault();
    if (menge <= 0) {
      setFehler(MENGE_FEHLER);
      return;
    }
    setBusy(true);
    try {
      await bucheBestand(artikel.id, buchungsDelta(richtung, menge), richtung, notiz.trim());
    } catch (err) {
      setFehler(fehlerTextform(err));
      setBusy(false);
      return;
    }
    onClose();
  }

  return (
    <Modal titel={"Buchung: " + artikel.name} onClose={onClose}>
      <form
        onSubmit={buchen}
        // The disabled submit button blocks implicit submission; Enter still gets its answer.
        onKeyDown={(e) => {
          if (e.key === "Enter" && menge <= 0) {
            e.preventDefault();
            setFehler(MENGE_FEHLER);
          }
        }}
        className="space-y-4"
      >
        <p className="text-sm text-mut">
          {artikel.artikelnummer} · Aktueller Bestand:{" "}
          <b className="text-ink">{formatMenge(artikel.menge, artikel.einheit)}</b>
        </p>
        <div className="grid grid-cols-2 gap-2">
          <button
            type="button"
            aria-pressed={richtung === "entnahme"}
            className={`btn ${richtung === "entnahme" ? "wahl-bad" : ""}`}
            onClick={() => setRichtung("entnahme")}
          >
            − Entnahme
          </button>
          <button
            type="button"
            aria-pressed={richtung === "zugang"}
            className={`btn ${richtung === "zugang" ? "wahl-ok" : ""}`}
            onClick={() => setRichtung("zugang")}
          >
            + Zugang
          </button>
        </div>
        <div>
          <label className="label" htmlFor="buchung-menge">
            Menge ({artikel.einheit})
          </label>
          <input
            id="buchung-menge"
            className="input"
            inputMode="decimal"
            ref={mengeFokus}
            value={mengeText}
            onFocus={(e) => e.currentTarget.select()}
            onChange={(e) => setMengeText(e.target.value)}
          />
        </div>
        <div>
          <label className="label" htmlFor="buchung-notiz">
            Notiz (z. B. Auftragsnummer)
          </label>
          <input
            id="buchung-notiz"
            className="input"
            placeholder="optional"
            value={notiz}
            onChange={(e) => setNotiz(e.target.value)}
          />
        </div>
        <p className="text-sm text-mut">
          Neuer Bestand:{" "}
          <b className={richtung === "entnahme" ? "text-bad" : "text-ok"}>
            {formatMenge(vorschau, artikel.einheit)}
          </b>
        </p>
        <DialogFuss
          fehler={fehler}
          onAbbrechen={onClose}
          weiter="Buchen"
          gesperrt={busy || menge <= 0}
        />
      </form>
    </Modal>
  );
}

"use client";
import { Camera, Plus, Trash2 } from "lucide-react";
import { useMemo, useRef, useState, type FormEvent } from "react";
import { bildVerkleinern } from "@/articles/bild";
import { FotoVorschau } from "@/articles/FotoVorschau";
import {
  formularAus,
  formularPruefen,
  vorschlaege,
  type ArtikelFormular,
} from "@/articles/formular";
import {
  type Dateiinhalt,
  dateiinhaltAus,
  type GespeicherteDatei,
  istDateiinhalt,
} from "@/basis/datei";
import { AppFehler, FEHLER_TEXTE, fehlerText, fehlerTextform } from "@/basis/fehler";
import { DialogFuss, Feld, TextFeld } from "@/frame/Formular";
import { Modal } from "@/frame/Modal";
import { artikelAendern, artikelNeuSpeichern, useArtikel } from "@/store/artikel";
import { sektionFuerName } from "@/store/bestand";
import { einheiten } from "@/basis/labels";
import type { Artikel, ArtikelEintrag, Sektion } from "@/basis/typen";

/**
 * The photo as the record stores it. A photo of an earlier version is still a Blob and is read
 * here, so the save writes its bytes; one whose file is gone is named as such.
 */
async function fotoInhalt(bild: GespeicherteDatei | null): Promise<Dateiinhalt | null> {
  if (bild === null) return null;
  try {
    return await dateiinhaltAus(bild);
  } catch (err) {
    throw new AppFehler("fotoUnlesbar", { cause: err });
  }
}

/**
 * Edits the article `id` from its stored record: a list's entry may hold only its photo's mark,
 * and a save from it would write the photo away.
 */
export function ArtikelBearbeiten({
  id,
  ...rest
}: {
  id: number;
  sektionen: Sektion[];
  alleArtikel: readonly ArtikelEintrag[];
  onClose: () => void;
}) {
  const gelesen = useArtikel(id);
  // The record as first read, like an article handed in: the save compares against it.
  const [artikel, setArtikel] = useState<Artikel>();
  if (gelesen && !artikel) setArtikel(gelesen);
  if (!artikel) return null;
  return <ArtikelDialog artikel={artikel} {...rest} />;
}

/** Creates an article, or edits one when `artikel` is given (every field but the stock). */
export function ArtikelDialog({
  artikel,
  sektionen,
  alleArtikel,
  onClose,
}: {
  artikel?: Artikel;
  sektionen: Sektion[];
  alleArtikel: readonly ArtikelEintrag[];
  onClose: () => void;
}) {
  const neu = !artikel;
  const [form, setForm] = useState<ArtikelFormular>(() => formularAus(artikel, sektionen[0]?.id));
  // The stored photo as it is (a Blob in articles of earlier versions), or a new one's content.
  const [bild, setBild] = useState<GespeicherteDatei | null>(() => {
    const gespeichert = artikel?.bild;
    return gespeichert instanceof Blob || istDateiinhalt(gespeichert) ? gespeichert : null;
  });
  const [fehler, setFehler] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const dateiEingabe = useRef<HTMLInputElement>(null);

  const lieferanten = useMemo(
    () => vorschlaege(alleArtikel.map((a) => a.lieferant)),
    [alleArtikel],
  );
  const lagerorte = useMemo(() => vorschlaege(alleArtikel.map((a) => a.lagerort)), [alleArtikel]);

  function setze<K extends keyof ArtikelFormular>(k: K, v: ArtikelFormular[K]) {
    setForm((f) => ({ ...f, [k]: v }));
  }

  /** Value and change handler of one form field, for `TextFeld`. */
  function bindung(k: keyof ArtikelFormular) {
    return { wert: form[k], onWert: (v: string) => setze(k, v) };
  }

  async function speichern(e: FormEvent) {
    e.preventDefault();
    setFehler(null);
    let foto: Dateiinhalt | null;
    try {
      foto = await fotoInhalt(bild);
    } catch (err) {
      setFehler(fehlerTextform(err));
      return;
    }
    const geprueft = formularPruefen(form, foto, neu, Date.now());
    if (!geprueft.ok) {
      setFehler(geprueft.fehler);
      return;
    }
    setBusy(true);
    try {
      const ergebnis = artikel
        ? await artikelAendern(artikel.id, geprueft.felder, artikel.ekPreis ?? null)
        : await artikelNeuSpeichern(geprueft.felder, geprueft.anfangsbestand);
      if (!ergebnis.ok) {
        setFehler(ergebnis.fehler);
        setBusy(false);
        return;
      }
    } catch (err) {
      setFehler(fehlerTextform(err));
      setBusy(false);
      return;
    }
    onClose();
  }

  async function neueSektion() {
    const antwort = window.prompt("Name der neuen Sektion:");
    const name = antwort?.trim();
    if (!name) return;
    try {
      setze("sektion", String(await sektionFuerName(name)));
    } catch (err) {
      setFehler(fehlerTextform(err));
    }
  }

  async function fotoGewaehlt(datei: File | undefined) {
    if (dateiEingabe.current) dateiEingabe.current.value = "";
    if (!datei) return;
    try {
      setBild(await dateiinhaltAus(await bildVerkleinern(datei)));
    } catch (err) {
      setFehler(FEHLER_TEXTE.fotoMisslungen + fehlerText(err));
    }
  }

  return (
    <Modal titel={neu ? "Neuer Artikel" : "Artikel bearbeiten"} onClose={onClose} breit>
      <form onSubmit={speichern} className="space-y-4" noValidate>
        <div className="grid gap-3 sm:grid-cols-2">
          <TextFeld
            label="Artikelnummer"
            id="artikel-nummer"
            className="input font-mono"
            placeholder="leer = automatisch"
            {...bindung("artikelnummer")}
          />
          <Feld label="Sektion *" id="artikel-sektion">
            <div className="flex gap-2">
              <select
                id="artikel-sektion"
                className="input"
                value={form.sektion}
                onChange={(e) => setze("sektion", e.target.value)}
              >
                {sektionen.length === 0 ? (
                  <option value="">– keine –</option>
                ) : (
                  sektionen.map((s) => (
                    <option key={s.id} value={String(s.id)}>
                      {s.name}
                    </option>
                  ))
                )}
              </select>
              <button type="button" className="btn" onClick={neueSektion}>
                <Plus size={14} aria-hidden="true" />
                Neu
              </button>
            </div>
          </Feld>
        </div>
        <TextFeld
          label="Name *"
          id="artikel-name"
          placeholder="z. B. PVC-U Rohr DN 50"
          autoFokus
          {...bindung("name")}
        />
        <div className="grid gap-3 sm:grid-cols-3">
          {neu ? (
            <TextFeld
              label="Anfangsbestand"
              id="artikel-anfangsbestand"
              zahl
              {...bindung("anfangsbestand")}
            />
          ) : (
            <div>
              <span className="label">Bestand</span>
              <p className="py-2 text-sm text-mut">Über Buchungen ändern</p>
            </div>
          )}
          <Feld label="Einheit" id="artikel-einheit">
            <select
              id="artikel-einheit"
              className="input"
              value={form.einheit}
              onChange={(e) => setze("einheit", e.target.value)}
            >
              {einheiten.map((e) => (
                <option key={e} value={e}>
                  {e}
                </option>
              ))}
              {!(einheiten as readonly string[]).includes(form.einheit) && (
                <option value={form.einheit}>{form.einheit}</option>
              )}
            </select>
          </Feld>
          <TextFeld
            label="Mindestbestand"
            id="artikel-mindestbestand"
            zahl
            placeholder="optional"
            {...bindung("mindestbestand")}
          />
        </div>
        <div className="grid gap-3 sm:grid-cols-3">
          <TextFeld
            label="EK-Preis (€ / Einheit)"
            id="artikel-ek"
            zahl
            placeholder="Einkauf"
            {...bindung("ekPreis")}
          />
          <TextFeld
            label="VK-Preis (€ / Einheit)"
            id="artikel-vk"
            zahl
            placeholder="Verkauf"
            {...bindung("vkPreis")}
          />
          <TextFeld
            label="Lieferant"
            id="artikel-lieferant"
            placeholder="z. B. Normteilkontor"
            vorschlaege={{ id: "artikel-lieferanten", werte: lieferanten }}
            {...bindung("lieferant")}
          />
        </div>
        <div className="grid gap-3 sm:grid-cols-3">
          <TextFeld
            label="Gewicht (kg / Einheit)"
            id="artikel-gewicht"
            zahl
            placeholder="optional"
            {...bindung("gewicht")}
          />
          <TextFeld
            label="Maße"
            id="artikel-masse"
            placeholder="z. B. 2000 × 1000 × 10 mm"
            {...bindung("masse")}
          />
          <TextFeld
            label="Lagerort"
            id="artikel-lagerort"
            placeholder="z. B. Halle 1 · Regal A2"
            vorschlaege={{ id: "artikel-lagerorte", werte: lagerorte }}
            {...bindung("lagerort")}
          />
        </div>
        <div>
          <span className="label">Foto</span>
          <div className="flex items-center gap-2">
            <FotoVorschau bild={bild} name={form.name || "Artikel"} />
            <button type="button" className="btn" onClick={() => dateiEingabe.current?.click()}>
              <Camera size={14} aria-hidden="true" />
              {bild ? "Foto ändern" : "Foto aufnehmen / wählen"}
            </button>
            {bild && (
              <button
                type="button"
                className="btn-icon"
                title="Foto entfernen"
                aria-label="Foto entfernen"
                onClick={() => setBild(null)}
              >
                <Trash2 size={14} aria-hidden="true" />
              </button>
            )}
            <input
              ref={dateiEingabe}
              type="file"
              accept="image/*"
              hidden
              aria-label="Foto-Datei"
              onChange={(e) => void fotoGewaehlt(e.target.files?.[0])}
            />
          </div>
        </div>
        <TextFeld label="Notiz" id="artikel-notiz" {...bindung("notiz")} />
        <DialogFuss
          fehler={fehler}
          onAbbrechen={onClose}
          weiter={neu ? "Anlegen" : "Speichern"}
          gesperrt={busy}
        />
      </form>
    </Modal>
  );
}

// The three tools that write: a section, an article with its opening stock, a booking. They run
// as soon as the model calls them; every input is checked before the first write.
import { artikelAnlegen, bucheBestand, sektionFuerName } from "@/store/bestand";
import { artikelnummerVorhanden } from "@/store/ki";
import { einArtikel } from "./artikelSuche";
import {
  ANFANGSBESTAND_NEGATIV,
  ARTIKEL_FEHLT,
  istFehler,
  keineZahl,
  NAME_FEHLT,
  NAME_UND_SEKTION_FEHLEN,
  textFehlt,
  textLesen,
  zahlLesen,
  type ToolEingabe,
  type ToolFehler,
} from "./eingaben";
import { artikelLabel } from "./ergebnis";

export async function sektionAnlegen(e: ToolEingabe): Promise<object> {
  if (textFehlt(e, "name")) return { fehler: NAME_FEHLT };
  const name = String(e.name);
  const sektionId = await sektionFuerName(name);
  return { ok: true, sektionId, name };
}

const ARTIKEL_ZAHLEN = ["menge", "mindestbestand", "ekPreis", "vkPreis"] as const;
type ArtikelZahlen = Record<(typeof ARTIKEL_ZAHLEN)[number], number | undefined>;

function artikelZahlen(e: ToolEingabe): ArtikelZahlen | ToolFehler {
  const zahlen = {} as ArtikelZahlen;
  for (const feld of ARTIKEL_ZAHLEN) {
    const n = zahlLesen(e, feld);
    if (Number.isNaN(n)) return keineZahl(feld);
    zahlen[feld] = n;
  }
  if ((zahlen.menge ?? 0) < 0) return { fehler: ANFANGSBESTAND_NEGATIV };
  return zahlen;
}

/** "ART-" and the last six digits of the current time in milliseconds. */
function neueArtikelnummer(): string {
  return "ART-" + String(Date.now()).slice(-6);
}

export async function artikelAnlegenTool(e: ToolEingabe): Promise<object> {
  if (textFehlt(e, "name") || textFehlt(e, "sektion")) return { fehler: NAME_UND_SEKTION_FEHLEN };
  const zahlen = artikelZahlen(e);
  if (istFehler(zahlen)) return zahlen;
  const name = String(e.name);
  const sektion = String(e.sektion);
  // The section stays even when the number turns out to be taken.
  const sectionId = await sektionFuerName(sektion);
  const artikelnummer = (textLesen(e, "artikelnummer") ?? "").trim() || neueArtikelnummer();
  if (await artikelnummerVorhanden(artikelnummer)) {
    return { fehler: "Die Artikelnummer " + artikelnummer + " existiert bereits." };
  }
  const menge = zahlen.menge ?? 0;
  const id = await artikelAnlegen({
    artikelnummer,
    name,
    sectionId,
    menge,
    einheit: textLesen(e, "einheit") || "Stück",
    mindestbestand: zahlen.mindestbestand ?? null,
    lagerort: textLesen(e, "lagerort") ?? "",
    ekPreis: zahlen.ekPreis ?? null,
    vkPreis: zahlen.vkPreis ?? null,
    lieferant: textLesen(e, "lieferant") ?? "",
    gewicht: null,
    masse: "",
    bild: null,
    notiz: "",
  });
  return { ok: true, id, artikelnummer, name, sektion, bestand: menge };
}

export async function bestandBuchen(e: ToolEingabe): Promise<object> {
  if (textFehlt(e, "artikel")) return { fehler: ARTIKEL_FEHLT };
  const delta = zahlLesen(e, "delta");
  if (delta === undefined || Number.isNaN(delta)) return keineZahl("delta");
  const artikel = await einArtikel(String(e.artikel), "buchen");
  if (istFehler(artikel)) return artikel;
  const neuerBestand = await bucheBestand(
    artikel.id,
    delta,
    delta < 0 ? "entnahme" : "zugang",
    textLesen(e, "notiz") ?? "KI-Assistent",
  );
  return {
    ok: true,
    artikel: artikelLabel(artikel),
    delta,
    neuerBestand,
    einheit: artikel.einheit,
  };
}

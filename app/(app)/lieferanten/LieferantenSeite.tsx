"use client";
import { Pencil, Truck } from "lucide-react";
import { memo, useMemo, useState } from "react";
import { FensterTabelle } from "@/frame/FensterTabelle";
import { SuchFeld } from "@/frame/Formular";
import { IconKnopf } from "@/frame/IconKnopf";
import { KontaktAngaben } from "@/frame/KontaktAngaben";
import { useUebergabe, useUebergabeAnwenden, type Uebergabe } from "@/frame/uebergabe";
import { SeitenKopf } from "@/frame/SeitenKopf";
import { pdfErstellen, PdfKnopf } from "@/frame/PdfKnopf";
import {
  emailsLesen,
  EMAILS_KEY,
  kontakteLesen,
  KONTAKTE_KEY,
  type LieferantKontakt,
} from "@/purchasing/kontakte";
import {
  lieferantenFiltern,
  lieferantenGruppieren,
  lieferantenlistePdf,
  lieferantenMitKontakt,
  type LieferantZeile,
} from "@/purchasing/lieferanten";
import { useArtikelListe } from "@/store/artikel";
import { useMetaWert } from "@/store/dashboard";
import { formatEuro } from "@/basis/format";
import type { ArtikelEintrag } from "@/basis/typen";
import { LieferantDialog } from "./LieferantDialog";
import { artikelFuerSeiteVorlesen } from "../vorlesen";

artikelFuerSeiteVorlesen();

export function LieferantenSeite() {
  const artikel = useArtikelListe();
  const kontakteText = useMetaWert(KONTAKTE_KEY);
  const emailsText = useMetaWert(EMAILS_KEY);
  const start = useUebergabe("/lieferanten");
  if (!artikel || kontakteText === undefined || emailsText === undefined || !start) return null;
  return (
    <Lieferanten
      artikel={artikel}
      kontakteText={kontakteText}
      emailsText={emailsText}
      start={start}
    />
  );
}

/** The rows as shown; the PDF writer is loaded on first use. */
function listeAlsPdf(gezeigt: readonly LieferantZeile[]) {
  const liste = lieferantenlistePdf(gezeigt);
  pdfErstellen(({ pdfListe }) => pdfListe(liste));
}

function Lieferanten({
  artikel,
  kontakteText,
  emailsText,
  start,
}: {
  artikel: ArtikelEintrag[];
  kontakteText: string | null;
  emailsText: string | null;
  start: Uebergabe;
}) {
  const [suche, setSuche] = useState(() => start.q ?? "");
  useUebergabeAnwenden(start, ({ q }) => {
    if (q !== null) setSuche(q);
  });
  const [bearbeitet, setBearbeitet] = useState<LieferantZeile | null>(null);

  // Grouping walks every article: once per change of the articles, never per keystroke.
  const gruppen = useMemo(() => lieferantenGruppieren(artikel), [artikel]);
  const kontakte = useMemo(() => kontakteLesen(kontakteText), [kontakteText]);
  const emails = useMemo(() => emailsLesen(emailsText), [emailsText]);
  const zeilen = useMemo(
    () => lieferantenMitKontakt(gruppen, kontakte, emails),
    [gruppen, kontakte, emails],
  );
  const gezeigt = useMemo(() => lieferantenFiltern(zeilen, suche), [zeilen, suche]);

  return (
    <div className="space-y-4">
      <SeitenKopf
        titel="Lieferanten"
        icon={Truck}
        text="Die Lieferanten aus Ihren Artikeln – hinterlegen Sie Kontaktdaten, dann geht die Bestellung im Einkauf direkt an die richtige Adresse."
      >
        {gezeigt.length > 0 && (
          <PdfKnopf
            text="Liste als PDF"
            titel="Lieferantenliste als PDF (öffnen, herunterladen, drucken)"
            onClick={() => listeAlsPdf(gezeigt)}
          />
        )}
      </SeitenKopf>

      <SuchFeld
        className="max-w-md"
        aria-label="Lieferanten suchen"
        placeholder="Lieferant, Ansprechpartner, E-Mail …"
        value={suche}
        onChange={(e) => setSuche(e.target.value)}
      />

      {gezeigt.length > 0 ? (
        <LieferantenTabelle zeilen={gezeigt} bearbeiten={setBearbeitet} />
      ) : (
        <div className="card p-10 text-center">
          {gruppen.length === 0 ? (
            <>
              <p className="font-medium">Noch keine Lieferanten hinterlegt.</p>
              <p className="mt-2 text-sm text-mut">
                Tragen Sie bei Ihren Artikeln einen Lieferanten ein – dann erscheint er hier
                automatisch und Sie können seine Kontaktdaten hinterlegen.
              </p>
            </>
          ) : (
            <p className="font-medium">Keine Treffer.</p>
          )}
        </div>
      )}

      <p className="text-xs text-mut">
        {"Lieferanten pflegen Sie über das Feld „Lieferant" +
          '"' +
          " beim Artikel; hier kommen nur die Kontaktdaten dazu."}
      </p>

      {bearbeitet && (
        <LieferantDialog
          name={bearbeitet.name}
          kontakt={bearbeitet.kontakt}
          email={bearbeitet.email}
          onClose={() => setBearbeitet(null)}
        />
      )}
    </div>
  );
}

const KOPF = (
  <tr>
    <th className="th">Lieferant</th>
    <th className="th">Kontakt</th>
    <th className="th text-right">Artikel</th>
    <th className="th text-right">Lagerwert (EK)</th>
    <th className="th text-right">Aktionen</th>
  </tr>
);

const schluessel = (z: LieferantZeile) => z.name;

function LieferantenTabelle({
  zeilen,
  bearbeiten,
}: {
  zeilen: readonly LieferantZeile[];
  bearbeiten: (z: LieferantZeile) => void;
}) {
  return (
    <FensterTabelle
      aktionenSpalte
      zeilen={zeilen}
      schluessel={schluessel}
      kopf={KOPF}
      spalten={5}
      zeilenHoehe={61}
      zellen={(z) => <Zeile zeile={z} bearbeiten={bearbeiten} />}
    />
  );
}

const Zeile = memo(function Zeile({
  zeile: z,
  bearbeiten,
}: {
  zeile: LieferantZeile;
  bearbeiten: (z: LieferantZeile) => void;
}) {
  const k: LieferantKontakt | undefined = z.kontakt;
  return (
    <>
      <td className="td">
        <div className="font-medium">{z.name}</div>
        {k?.ansprechpartner && <div className="text-xs text-mut">{k.ansprechpartner}</div>}
      </td>
      <td className="td text-sm">
        <KontaktAngaben telefon={k?.telefon ?? ""} email={z.email} leer="– noch kein Kontakt –" />
      </td>
      <td className="td text-right tabular-nums">{z.anzahl}</td>
      <td className="td text-right font-semibold whitespace-nowrap tabular-nums">
        {formatEuro(z.wert)}
      </td>
      <td className="td">
        <div className="flex justify-end">
          <IconKnopf titel="Kontaktdaten bearbeiten" onClick={() => bearbeiten(z)}>
            <Pencil size={14} aria-hidden="true" />
          </IconKnopf>
        </div>
      </td>
    </>
  );
});

import { konfig } from "@/basis/konfig";
import { MailLink, RechtsSeite, type RechtsBlock } from "../RechtsSeite";

export function ImpressumSeite() {
  const [strasse, plzOrt, land] = konfig.betreiberAnschrift;
  const bloecke: RechtsBlock[] = [
    {
      titel: "Angaben gemäß § 5 DDG",
      inhalt: (
        <>
          {konfig.betreiberName}
          <br />
          Norvelta
          <br />
          {strasse}
          <br />
          {plzOrt}
          <br />
          {land}
        </>
      ),
    },
    {
      titel: "Kontakt",
      inhalt: (
        <>
          E-Mail: <MailLink adresse={konfig.betreiberEmail} />
        </>
      ),
    },
    {
      titel: "Umsatzsteuer",
      inhalt: (
        <>
          Umsatzsteuer-Identifikationsnummer gemäß § 27a UStG:{" "}
          <span className="text-warn">[USt-IdNr. eintragen oder Absatz entfernen]</span>
        </>
      ),
    },
    {
      titel: "Verantwortlich für den Inhalt nach § 18 Abs. 2 MStV",
      inhalt: `${konfig.betreiberName} (Anschrift wie oben)`,
    },
    {
      titel: "Haftung für Inhalte",
      allgemein: true,
      inhalt:
        "Die Inhalte dieser Anwendung wurden mit größter Sorgfalt erstellt. Für die Richtigkeit, Vollständigkeit und Aktualität der Inhalte übernehmen wir jedoch keine Gewähr. Als Diensteanbieter sind wir für eigene Inhalte nach den allgemeinen Gesetzen verantwortlich; zur Überwachung übermittelter oder gespeicherter fremder Informationen sind wir nicht verpflichtet.",
    },
    {
      titel: "Haftung für Links",
      allgemein: true,
      inhalt:
        "Diese Anwendung kann Links zu externen Websites Dritter enthalten, auf deren Inhalte wir keinen Einfluss haben. Für die Inhalte der verlinkten Seiten ist stets der jeweilige Anbieter verantwortlich.",
    },
    {
      titel: "Urheberrecht",
      allgemein: true,
      inhalt:
        "Die durch den Betreiber erstellten Inhalte und Werke unterliegen dem deutschen Urheberrecht. Vervielfältigung, Bearbeitung und Verbreitung außerhalb der Grenzen des Urheberrechts bedürfen der schriftlichen Zustimmung.",
    },
  ];
  return (
    <RechtsSeite
      titel="Impressum"
      bloecke={bloecke}
      hinweis={
        'Hinweis: Falls eine USt-IdNr. vorhanden ist, oben ergänzen – ansonsten kann der Absatz „Umsatzsteuer" entfernt werden.'
      }
    />
  );
}

import { konfig } from "@/basis/konfig";
import { MailLink, RechtsSeite, type RechtsBlock } from "../RechtsSeite";

export function DatenschutzSeite() {
  const [strasse, plzOrt] = konfig.betreiberAnschrift;
  const bloecke: RechtsBlock[] = [
    {
      titel: "1. Verantwortlicher",
      inhalt: (
        <>
          {`${konfig.betreiberName}, ${strasse}, ${plzOrt}, E-Mail: `}
          <MailLink adresse={konfig.betreiberEmail} />
        </>
      ),
    },
    {
      titel: "2. Ihre Lagerdaten bleiben bei Ihnen",
      allgemein: true,
      inhalt:
        "Norvelta speichert Ihre Lagerdaten (Sektionen, Artikel, Buchungen, Inventuren) ausschließlich lokal auf Ihrem Gerät (im Browser bzw. in der Desktop-App). Auch Ihr Benutzerkonto (Name, E-Mail, Passwort als Hash) wird nur lokal auf Ihrem Gerät gespeichert. Es findet keine Übertragung oder Speicherung dieser Daten auf unseren Servern statt. Sicherungen erstellen Sie selbst über die Exportfunktion.",
    },
    {
      titel: "3. KI-Assistent (optional)",
      allgemein: true,
      inhalt:
        "Wenn Sie den KI-Assistenten aktiv nutzen, werden Ihre Chat-Eingaben sowie die für die Antwort nötigen Lagerinformationen an die Anthropic PBC (USA) übermittelt, um die Antwort zu erzeugen. Die Nutzung ist freiwillig; ohne aktive Nutzung des Assistenten werden keine Daten übertragen. Es gelten die Datenschutzhinweise von Anthropic.",
    },
    {
      titel: "4. Hosting",
      allgemein: true,
      inhalt:
        "Die Web-Version wird auf Servern am Standort Frankfurt am Main (EU) betrieben. Technischer Dienstleister ist Vercel Inc.; die Übermittlung ist über das EU-US Data Privacy Framework und EU-Standardvertragsklauseln abgesichert. Beim Aufruf der Website werden technisch notwendige Verbindungsdaten (z. B. IP-Adresse) in Server-Logs verarbeitet. Rechtsgrundlage ist unser berechtigtes Interesse an einem sicheren und stabilen Betrieb (Art. 6 Abs. 1 lit. f DSGVO).",
    },
    {
      titel: "5. Ihre Rechte",
      allgemein: true,
      inhalt:
        "Sie haben nach der DSGVO das Recht auf Auskunft, Berichtigung, Löschung, Einschränkung der Verarbeitung, Datenübertragbarkeit sowie Widerspruch. Da Ihre Lagerdaten ausschließlich lokal bei Ihnen liegen, können Sie diese jederzeit selbst einsehen, exportieren und löschen (Einstellungen → Daten & Sicherung). Für alle Anliegen erreichen Sie uns unter der oben genannten E-Mail-Adresse; zudem besteht ein Beschwerderecht bei einer Datenschutz-Aufsichtsbehörde.",
    },
  ];
  return <RechtsSeite titel="Datenschutzerklärung" bloecke={bloecke} hinweis="Stand: Juli 2026" />;
}

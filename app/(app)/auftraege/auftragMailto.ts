// The e-mail to the customer that goes with an offer or an order, as one "mailto:" address.
// The user's mail program shows it for review; nothing is sent from here.
import { mailText, mailtoAdresse } from "@/documents/mail";
import { auftragWert } from "@/store/auftraege";
import { formatEuro, formatMenge } from "@/basis/format";
import type { Auftrag } from "@/basis/typen";

type MailAuftrag = Pick<Auftrag, "status" | "nummer" | "kunde" | "positionen">;

/** The mail's subject and body lines. */
export function auftragMail(
  auftrag: MailAuftrag,
  briefkopf: string,
): { betreff: string; text: string } {
  const angebot = auftrag.status === "angebot";
  const kunde = auftrag.kunde ?? "";
  const nummer = auftrag.nummer ?? "";
  const positionen = auftrag.positionen ?? [];
  const block = positionen
    .map(
      (p, i) =>
        `${i + 1}. ${p.label}: ${formatMenge(p.menge, p.einheit)}` +
        // 0 is a price; only a missing one leaves the amount off.
        (p.vkPreis != null ? " – " + formatEuro(p.menge * p.vkPreis) : ""),
    )
    .join("\n");
  const eintraege = [
    kunde ? `Sehr geehrte Damen und Herren bei ${kunde},` : "Sehr geehrte Damen und Herren,",
    "",
    angebot
      ? `vielen Dank für Ihre Anfrage. Gerne unterbreiten wir Ihnen folgendes Angebot (${nummer}):`
      : `anbei die Positionen zu Ihrem Auftrag ${nummer}:`,
    "",
    block,
    "",
    "Gesamt (inkl. USt): " + formatEuro(auftragWert(auftrag)),
    "",
    angebot
      ? "Dieses Angebot ist 30 Tage gültig und freibleibend. Über Ihren Auftrag freuen wir uns sehr."
      : "",
    "Mit freundlichen Grüßen",
    (briefkopf ?? "").trim(),
  ];
  return { betreff: (angebot ? "Angebot " : "Auftrag ") + nummer, text: mailText(eintraege) };
}

/** "mailto:" + recipient + subject + body, each percent-encoded. */
export function auftragMailto(auftrag: MailAuftrag, empfaenger: string, briefkopf: string): string {
  const { betreff, text } = auftragMail(auftrag, briefkopf);
  return mailtoAdresse(empfaenger ?? "", betreff, text);
}

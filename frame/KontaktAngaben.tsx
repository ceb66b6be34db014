import { Mail, Phone } from "lucide-react";

/**
 * The link of a contact's address: encoded whole, so a "?" or "&" in it cannot add fields such
 * as a hidden copy; blanks around it are left out.
 */
export function kontaktMailto(email: string): string {
  return "mailto:" + encodeURIComponent(email.trim());
}

/** The contact cell of a list: the phone, the address as a mail link (shown as stored), or `leer`. */
export function KontaktAngaben({
  telefon,
  email,
  leer,
}: {
  telefon: string;
  email: string;
  leer: string;
}) {
  return (
    <>
      {telefon && (
        <div className="flex items-center gap-1.5">
          <Phone size={12} className="text-mut" aria-hidden="true" />
          {telefon}
        </div>
      )}
      {email && (
        <a
          href={kontaktMailto(email)}
          className="flex items-center gap-1.5 text-acc hover:underline"
        >
          <Mail size={12} aria-hidden="true" />
          {email}
        </a>
      )}
      {!telefon && !email && <span className="text-mut">{leer}</span>}
    </>
  );
}

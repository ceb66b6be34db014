"use client";
import { Mail, Send } from "lucide-react";
import type { Dispatch, SetStateAction } from "react";
import { meldeFehler } from "@/basis/meldung";
import { bestellungMailto } from "@/purchasing/bestellung";
import type { MailGruppe } from "@/purchasing/einkauf";
import { positionenText } from "@/purchasing/einkauf";
import {
  EMAIL_BEISPIEL,
  kontaktEmailSetzen,
  kontaktVon,
  lieferantEmail,
  type LieferantEmails,
  type LieferantKontakte,
} from "@/purchasing/kontakte";
import { formatEuro } from "@/basis/format";

/** One ready order e-mail per supplier; an address typed here is stored for next time. */
export function MailKarte({
  gruppen,
  kontakte,
  emails,
  briefkopf,
  setKontakte,
}: {
  gruppen: readonly MailGruppe[];
  kontakte: LieferantKontakte;
  emails: LieferantEmails;
  briefkopf: string;
  setKontakte: Dispatch<SetStateAction<LieferantKontakte>>;
}) {
  function emailGeaendert(label: string, email: string) {
    setKontakte((k) => ({
      ...k,
      [label]: {
        ...(kontaktVon(k, label) ?? { telefon: "", ansprechpartner: "", notiz: "" }),
        email,
      },
    }));
    // Stored as typed, on every edit; the stored record is re-read in the same transaction, so
    // a contact saved meanwhile elsewhere keeps its other fields.
    kontaktEmailSetzen(label, email).catch((e: unknown) => meldeFehler(e));
  }

  return (
    <div className="card p-5">
      <h2 className="flex items-center gap-2 font-semibold">
        <Mail size={16} className="text-acc" aria-hidden="true" />
        Bestellung an den Lieferanten senden
      </h2>
      <p className="mt-1 text-sm text-mut">
        Je Lieferant eine fertige E-Mail mit allen Positionen. Die Adresse wird für das nächste Mal
        gemerkt. Gesendet wird aus Ihrem Mailprogramm.
      </p>
      <ul className="mt-4 space-y-3">
        {gruppen.map((g) => {
          const email = lieferantEmail(g.label, kontakte, emails);
          return (
            <li
              key={g.label}
              aria-label={g.label}
              className="flex flex-wrap items-center gap-3 border-t border-line/60 pt-3 first:border-0 first:pt-0"
            >
              <div className="min-w-48 flex-1">
                <div className="font-medium">{g.label}</div>
                <div className="text-xs text-mut">
                  {positionenText(g.positionen.length) + " · " + formatEuro(g.wert) + " netto"}
                </div>
              </div>
              <input
                className="input w-72 max-w-full"
                // Text, not "email": the browser would trim what is stored as typed.
                type="text"
                inputMode="email"
                aria-label={"E-Mail an " + g.label}
                placeholder={EMAIL_BEISPIEL}
                value={email}
                onChange={(e) => emailGeaendert(g.label, e.target.value)}
              />
              <a
                className="btn btn-acc"
                href={bestellungMailto(g.lieferant, g.positionen, email, briefkopf)}
              >
                <Send size={16} aria-hidden="true" />
                Senden
              </a>
            </li>
          );
        })}
      </ul>
    </div>
  );
}

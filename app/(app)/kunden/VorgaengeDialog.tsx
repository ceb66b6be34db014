"use client";
import Link from "next/link";
import { useMemo } from "react";
import { Modal } from "@/frame/Modal";
import { StatusBadge } from "@/frame/StatusBadge";
import { auftragWert } from "@/store/auftraege";
import { formatDatum, formatEuro } from "@/basis/format";
import type { Kunde } from "@/basis/typen";
import { vorgaengeFuer, type KundenAuswertung } from "./kennzahlen";

/** A customer's offers and orders; follows the live orders while it is open. */
export function VorgaengeDialog({
  kunde,
  auswertung,
  onClose,
}: {
  kunde: Kunde;
  auswertung: KundenAuswertung;
  onClose: () => void;
}) {
  const vorgaenge = useMemo(() => vorgaengeFuer(auswertung, kunde), [auswertung, kunde]);
  return (
    <Modal titel={"Vorgänge: " + (kunde.name ?? "")} onClose={onClose}>
      {vorgaenge.length === 0 ? (
        <p className="text-sm text-mut">
          Für diesen Kunden gibt es noch keine Angebote oder Aufträge.
        </p>
      ) : (
        <ul className="divide-y divide-line">
          {vorgaenge.map((a) => (
            <li key={a.id} className="flex items-center justify-between gap-3 py-2.5">
              <div className="min-w-0">
                <div className="font-mono text-sm">{a.nummer}</div>
                <div className="truncate text-xs text-mut">
                  {formatDatum(a.createdAt) + (a.notiz ? " · " + a.notiz : "")}
                </div>
              </div>
              <div className="flex items-center gap-3">
                <StatusBadge status={a.status} />
                <span className="text-sm whitespace-nowrap tabular-nums">
                  {formatEuro(auftragWert(a))}
                </span>
              </div>
            </li>
          ))}
        </ul>
      )}
      <div className="mt-4 text-right">
        <Link href="/auftraege" className="text-sm text-acc hover:underline" onClick={onClose}>
          Zu den Aufträgen
        </Link>
      </div>
    </Modal>
  );
}

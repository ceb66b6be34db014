import { auftragStatusLabel } from "@/store/labels";
import type { AuftragStatus } from "@/store/typen";

// One tone per status: offer neutral, open warning, booked accent, completed success,
// cancelled muted.
const TON: Record<AuftragStatus, string> = {
  angebot: "border-line bg-bg2 text-ink",
  offen: "border-warn/40 bg-warn/10 text-warn",
  gebucht: "border-acc/40 bg-acc/10 text-acc",
  abgeschlossen: "border-ok/40 bg-ok/10 text-ok",
  storniert: "border-line bg-transparent text-mut",
};

/** The status of an offer or order as a small badge; unknown values (restored data) as they are. */
export function StatusBadge({ status }: { status: AuftragStatus }) {
  const bekannt = Object.hasOwn(TON, status);
  return (
    <span
      data-ton={bekannt ? status : undefined}
      className={`inline-flex items-center rounded-full border px-2 py-0.5 text-[11px] font-medium whitespace-nowrap ${bekannt ? TON[status] : TON.angebot}`}
    >
      {bekannt ? auftragStatusLabel[status] : String(status)}
    </span>
  );
}

import type { ReactNode } from "react";
import { auftragStatusLabel, werkzeugStatusLabel } from "@/basis/labels";
import type { AuftragStatus, WerkzeugStatus } from "@/basis/typen";

export type BadgeTon = "neutral" | "warn" | "acc" | "ok" | "bad" | "mut";

const TON_KLASSE: Record<BadgeTon, string> = {
  neutral: "border-line bg-bg2 text-ink",
  warn: "border-warn/40 bg-warn/10 text-warn",
  acc: "border-acc/40 bg-acc/10 text-acc",
  ok: "border-ok/40 bg-ok/10 text-ok",
  bad: "border-bad/40 bg-bad/10 text-bad",
  mut: "border-line bg-transparent text-mut",
};

/** A small rounded label in one of the tones. */
export function Badge({
  ton,
  children,
  datenTon,
}: {
  ton: BadgeTon;
  children: ReactNode;
  /** Marks the badge for tests and styles (the status it shows). */
  datenTon?: string;
}) {
  return (
    <span
      data-ton={datenTon}
      className={`inline-flex items-center rounded-full border px-2 py-0.5 text-[11px] font-medium whitespace-nowrap ${TON_KLASSE[ton]}`}
    >
      {children}
    </span>
  );
}

// One tone per status: offer neutral, open warning, booked accent, completed success,
// cancelled muted.
const AUFTRAG_TON: Record<AuftragStatus, BadgeTon> = {
  angebot: "neutral",
  offen: "warn",
  gebucht: "acc",
  abgeschlossen: "ok",
  storniert: "mut",
};

/** A stored status as a badge of its tone; unknown values (restored data) as they are. */
function StatusMarke<S extends string>({
  status,
  toene,
  labels,
}: {
  status: S;
  toene: Record<S, BadgeTon>;
  labels: Readonly<Record<S, string>>;
}) {
  const bekannt = Object.hasOwn(toene, status);
  return (
    <Badge ton={bekannt ? toene[status] : "neutral"} datenTon={bekannt ? status : undefined}>
      {bekannt ? labels[status] : String(status)}
    </Badge>
  );
}

export function StatusBadge({ status }: { status: AuftragStatus }) {
  return <StatusMarke status={status} toene={AUFTRAG_TON} labels={auftragStatusLabel} />;
}

const WERKZEUG_TON: Record<WerkzeugStatus, BadgeTon> = {
  verfuegbar: "ok",
  verliehen: "acc",
  wartung: "warn",
  defekt: "bad",
};

/** The status of a tool; an overdue tool still shows "Verliehen". */
export function WerkzeugStatusBadge({ status }: { status: WerkzeugStatus }) {
  return <StatusMarke status={status} toene={WERKZEUG_TON} labels={werkzeugStatusLabel} />;
}

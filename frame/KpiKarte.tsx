import Link from "next/link";
import type { ReactNode } from "react";

export type KpiTon = "normal" | "warn" | "ok";

const TON_KLASSE: Record<KpiTon, string> = {
  normal: "text-ink",
  warn: "text-warn",
  ok: "text-ok",
};

export function KpiKarte({
  label,
  wert,
  sub,
  tone = "normal",
  icon,
  href,
}: {
  label: string;
  wert: string;
  sub?: string;
  tone?: KpiTon;
  icon?: ReactNode;
  href?: string;
}) {
  const inhalt = (
    <>
      <div className="flex items-center justify-between gap-2">
        <span className="text-xs font-medium tracking-wider text-mut uppercase">{label}</span>
        {icon ? <span className="text-mut">{icon}</span> : null}
      </div>
      <div className={`mt-2 text-2xl font-bold tabular-nums ${TON_KLASSE[tone]}`}>{wert}</div>
      {sub ? <div className="mt-1 text-xs text-mut">{sub}</div> : null}
    </>
  );
  if (href) {
    return (
      <Link href={href} className="card block p-4 transition-colors hover:border-acc/50">
        {inhalt}
      </Link>
    );
  }
  return <div className="card p-4">{inhalt}</div>;
}

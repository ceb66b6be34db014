import type { Sektion } from "@/basis/typen";

export function SektionBadge({ sektion }: { sektion?: Sektion | null }) {
  if (!sektion) return <span className="text-mut">–</span>;
  return (
    <span
      className="inline-flex max-w-full items-center gap-1.5 text-sm whitespace-nowrap"
      title={sektion.name}
    >
      <span
        aria-hidden="true"
        className="inline-block size-2 shrink-0 rounded-full"
        style={{ backgroundColor: sektion.farbe }}
      />
      <span className="truncate">{sektion.name}</span>
    </span>
  );
}

import type { Sektion } from "@/store/typen";

export function SektionBadge({ sektion }: { sektion?: Sektion | null }) {
  if (!sektion) return <span className="text-mut">–</span>;
  return (
    <span className="inline-flex items-center gap-1.5 text-sm">
      <span
        aria-hidden="true"
        className="inline-block size-2 rounded-full"
        style={{ backgroundColor: sektion.farbe }}
      />
      {sektion.name}
    </span>
  );
}

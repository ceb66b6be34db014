"use client";
import { Package } from "lucide-react";
import { useEffect, useState } from "react";

/** An article photo; holds its object URL only while shown. */
export function FotoVorschau({
  bild,
  name,
  gross = false,
}: {
  bild: Blob | null | undefined;
  name: string;
  gross?: boolean;
}) {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    if (!(bild instanceof Blob)) {
      setUrl(null);
      return;
    }
    const u = URL.createObjectURL(bild);
    setUrl(u);
    return () => URL.revokeObjectURL(u);
  }, [bild]);

  if (gross) {
    if (!url) return null;
    return (
      <img
        src={url}
        alt={name}
        className="max-h-48 w-full rounded-lg border border-line object-contain"
      />
    );
  }
  if (!url) {
    return (
      <span className="inline-flex size-9 shrink-0 items-center justify-center rounded-md border border-line bg-bg2 text-mut">
        <Package size={14} aria-hidden="true" />
      </span>
    );
  }
  return (
    <img
      src={url}
      alt={name}
      className="size-9 shrink-0 rounded-md border border-line object-cover"
    />
  );
}

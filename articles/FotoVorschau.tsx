"use client";
import { Package } from "lucide-react";
import { useEffect, useState } from "react";
import { dateiAlsBlob, type GespeicherteDatei } from "@/basis/datei";

/**
 * An article photo; holds its object URL only while shown. A photo that cannot be shown (its
 * stored file is gone, or it is no image) counts as none.
 */
export function FotoVorschau({
  bild,
  name,
  gross = false,
}: {
  bild: GespeicherteDatei | null | undefined;
  name: string;
  gross?: boolean;
}) {
  const [url, setUrl] = useState<string | null>(null);
  const [unlesbar, setUnlesbar] = useState(false);
  useEffect(() => {
    setUnlesbar(false);
    const blob = dateiAlsBlob(bild);
    if (!blob) {
      setUrl(null);
      return;
    }
    const u = URL.createObjectURL(blob);
    setUrl(u);
    return () => URL.revokeObjectURL(u);
  }, [bild]);

  const zeigen = url !== null && !unlesbar;
  const fehlt = () => setUnlesbar(true);
  if (gross) {
    if (!zeigen) return null;
    return (
      <img
        src={url}
        alt={name}
        onError={fehlt}
        className="max-h-48 w-full rounded-lg border border-line object-contain"
      />
    );
  }
  if (!zeigen) {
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
      onError={fehlt}
      className="size-9 shrink-0 rounded-md border border-line object-cover"
    />
  );
}

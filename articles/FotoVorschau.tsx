"use client";
import { Package } from "lucide-react";
import { useEffect, useState } from "react";
import {
  dateiAlsBlob,
  fotoMarke,
  istFotoMarke,
  type FotoMarke,
  type GespeicherteDatei,
} from "@/basis/datei";
import { useArtikelFoto } from "./fotoVorrat";

/** An object URL of `bild` while the component shows it. */
function useEigeneUrl(bild: GespeicherteDatei | null | undefined): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    const blob = dateiAlsBlob(bild);
    if (!blob) {
      setUrl(null);
      return;
    }
    const u = URL.createObjectURL(blob);
    setUrl(u);
    return () => URL.revokeObjectURL(u);
  }, [bild]);
  return url;
}

/**
 * An article photo. With `artikelId`, the photo of that stored article whose mark `bild` is (or
 * gives), read by id and shared through `fotoVorrat`, so a list that holds only marks shows it;
 * without, the file `bild` itself (a photo just chosen), its object URL held only while shown.
 * A photo that cannot be shown (its stored file is gone, or it is no image) counts as none.
 */
export function FotoVorschau({
  artikelId,
  bild,
  name,
  gross = false,
}: {
  artikelId?: number;
  bild: GespeicherteDatei | FotoMarke | null | undefined;
  name: string;
  gross?: boolean;
}) {
  const ausVorrat = artikelId !== undefined;
  const marke = !ausVorrat ? null : istFotoMarke(bild) ? bild : fotoMarke(bild);
  const gemerkt = useArtikelFoto(artikelId ?? 0, marke);
  const eigene = useEigeneUrl(ausVorrat || istFotoMarke(bild) ? null : bild);
  const url = ausVorrat ? (gemerkt ?? null) : eigene;
  const [unlesbar, setUnlesbar] = useState<string | null>(null);

  const zeigen = url !== null && unlesbar !== url;
  const fehlt = () => setUnlesbar(url);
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

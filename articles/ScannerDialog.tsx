"use client";
// Camera barcode scanner: delivers the first decoded text once, then stops the camera. The
// reader is a large script and is loaded only when the dialog opens for the first time.
import { useEffect, useRef, useState } from "react";
import { fehlerText } from "@/basis/fehler";
import { Modal } from "@/frame/Modal";

interface Stopper {
  stop: () => void;
}

export function ScannerDialog({
  onResult,
  onClose,
}: {
  onResult: (text: string) => void;
  onClose: () => void;
}) {
  const videoRef = useRef<HTMLVideoElement>(null);
  const resultRef = useRef(onResult);
  const [fehler, setFehler] = useState<string | null>(null);

  // The newest result operation is the one called.
  useEffect(() => {
    resultRef.current = onResult;
  }, [onResult]);

  useEffect(() => {
    let fertig = false;
    let stopper: Stopper | null = null;

    const stopperNehmen = (s: Stopper) => {
      if (stopper) return;
      stopper = s;
      // Closed or done before the camera had started: stop the stream it just opened.
      if (fertig) s.stop();
    };

    (async () => {
      const { BrowserMultiFormatReader } = await import("@zxing/browser");
      if (fertig) return;
      const reader = new BrowserMultiFormatReader();
      const video = videoRef.current ?? undefined;
      const steuerung = await reader.decodeFromVideoDevice(undefined, video, (ergebnis, _f, s) => {
        stopperNehmen(s);
        if (fertig || !ergebnis) return;
        fertig = true;
        s.stop();
        resultRef.current(ergebnis.getText());
      });
      stopperNehmen(steuerung);
    })().catch((e: unknown) => {
      if (fertig) return;
      setFehler(
        "Kamera konnte nicht gestartet werden (" +
          fehlerText(e) +
          "). Tipp: Ein USB-Barcode-Scanner funktioniert ohne Kamera direkt im Suchfeld.",
      );
    });

    return () => {
      fertig = true;
      (stopper as Stopper | null)?.stop();
    };
  }, []);

  return (
    <Modal titel="Barcode scannen" onClose={onClose}>
      {fehler ? (
        <p className="text-sm text-bad">{fehler}</p>
      ) : (
        <>
          <video
            ref={videoRef}
            className="aspect-video w-full rounded-lg bg-black object-cover"
            muted
            playsInline
          />
          <p className="mt-2 text-center text-xs text-mut">
            Barcode vor die Kamera halten – er wird automatisch erkannt.
          </p>
        </>
      )}
    </Modal>
  );
}

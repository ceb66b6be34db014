// The web view's speech recogniser, in its standard or its vendor-prefixed form. The desktop
// window has neither, and then the page offers no voice input.

interface ErkennerErgebnis {
  results: ArrayLike<ArrayLike<{ transcript: string }>>;
}

export interface Erkenner {
  lang: string;
  interimResults: boolean;
  maxAlternatives: number;
  onresult: ((ev: ErkennerErgebnis) => void) | null;
  onend: (() => void) | null;
  onerror: (() => void) | null;
  start(): void;
  stop(): void;
  abort(): void;
}

type ErkennerKlasse = new () => Erkenner;

export function spracheErkenner(): ErkennerKlasse | null {
  const w = window as unknown as {
    SpeechRecognition?: ErkennerKlasse;
    webkitSpeechRecognition?: ErkennerKlasse;
  };
  return w.SpeechRecognition ?? w.webkitSpeechRecognition ?? null;
}

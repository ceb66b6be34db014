// The one way a page tells the user something in the host's alert dialog: a message, or a failure
// turned into its German text. No other module calls `window.alert`.
import { FEHLER_TEXTE, fehlerText, fehlerTextform, type FehlerGrund } from "./fehler";

/** Shows `text` in the alert dialog. */
export function melden(text: string): void {
  window.alert(text);
}

/**
 * Shows a failure: the table's lead text for `vorsatz` (if any) followed by the failure's text
 * (`fehlerText`); with `mitArt` the failure's standard text form ("Error: …") instead.
 */
export function meldeFehler(
  fehler: unknown,
  vorsatz?: FehlerGrund,
  { mitArt = false }: { mitArt?: boolean } = {},
): void {
  const text = mitArt ? fehlerTextform(fehler) : fehlerText(fehler);
  melden((vorsatz ? FEHLER_TEXTE[vorsatz] : "") + text);
}

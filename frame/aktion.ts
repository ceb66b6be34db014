// The row actions of the orders and tools pages: each operation answers with an
// `AktionsErgebnis`, and whatever goes wrong is shown with the alert dialog.
import type { AktionsErgebnis } from "@/basis/typen";
import { meldeFehler, melden } from "@/basis/meldung";

/**
 * Runs `aktion` and shows its refusal (`fehler`) with the alert dialog. A thrown error is shown
 * as its text form ("Error: Artikel nicht gefunden"), so a failed booking never passes silently.
 */
export async function aktionAusfuehren(
  aktion: () => Promise<AktionsErgebnis> | AktionsErgebnis,
): Promise<void> {
  let ergebnis: AktionsErgebnis;
  try {
    ergebnis = await aktion();
  } catch (fehler) {
    meldeFehler(fehler, undefined, { mitArt: true });
    return;
  }
  if (ergebnis.fehler) melden(ergebnis.fehler);
}

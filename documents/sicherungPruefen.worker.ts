// Reads, parses and checks a backup file in a thread of its own: for a large file that is
// seconds of work, and the page stays responsive meanwhile. The checked records go to the page
// in slices, so the page unpacks each between two frames; the database is written by the page.

import { restore } from "./sicherung";
import { fehlerAlsNachricht, PRUEF_STUECK, type PruefAntwort } from "./sicherungNachricht";
import type { Sicherungstabelle, SicherungsTabellen } from "@/store/sicherung";

const bereich = self as unknown as {
  onmessage: ((e: MessageEvent<Blob>) => void) | null;
  postMessage: (antwort: PruefAntwort) => void;
};

async function pruefen(datei: Blob): Promise<void> {
  const tabellen: SicherungsTabellen = await restore(JSON.parse(await datei.text()));
  const namen = Object.keys(tabellen) as Sicherungstabelle[];
  for (const tabelle of namen) {
    const liste = tabellen[tabelle] as unknown[];
    for (let i = 0; i < liste.length; i += PRUEF_STUECK) {
      bereich.postMessage({ tabelle, datensaetze: liste.slice(i, i + PRUEF_STUECK) });
    }
  }
  bereich.postMessage({ fertig: true, mitDokumenten: tabellen.dokumente !== undefined });
}

bereich.onmessage = (e) => {
  pruefen(e.data).catch((f: unknown) => bereich.postMessage({ fehler: fehlerAlsNachricht(f) }));
};

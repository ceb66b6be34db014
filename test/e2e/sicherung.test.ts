// The backup file in real Chromium: the browser's file reader writes the data URLs, its Blobs
// carry the download, its IndexedDB takes the restore. No page offers the backup yet, so the
// store's code is bundled into a served page.
import { describe, expect, it } from "vitest";
// @ts-expect-error plain ES module without types
import { buendeln } from "../../bench/buendeln.mjs";
import { browserFuerDatei, neueSeite } from "./browser";

const browser = browserFuerDatei();

describe("backup file in the browser", () => {
  it("round trip keeps ids, photo and document; the Blob form equals the text", async () => {
    const { seite, fehler, kontext } = await neueSeite(browser());
    const anfragen: string[] = [];
    seite.on("request", (r) => anfragen.push(r.url()));
    await seite.goto("/404.html");
    await seite.addScriptTag({ content: await buendeln("../test/e2e/sicherung-seite.ts") });
    anfragen.length = 0;
    const e = await seite.evaluate(() =>
      (
        window as unknown as { e2eSicherung: { rundreise(): Promise<Record<string, unknown>> } }
      ).e2eSicherung.rundreise(),
    );
    expect(e.gleicheBytes).toBe(true);
    expect(e.dataUrl).toBe("data:image/jpeg;base64,");
    expect(e.idsNachher).toEqual(e.idsVorher);
    expect(e.foto).toEqual(e.fotoErwartet);
    expect(e.fotoTyp).toBe("image/jpeg");
    // Written from Blobs, as earlier versions stored them; restored as content in the record.
    expect(e.alsInhalt).toBe(true);
    expect(e.dokument).toEqual(e.dokumentErwartet);
    expect(e.datum).toBe(true);
    // A web address in place of a photo is refused before anything is fetched or changed.
    expect(e.fehler).toBe(e.fehlerErwartet);
    expect(e.artikelNachFehler).toBe(true);
    expect(anfragen.filter((u) => !u.startsWith("data:") && !u.startsWith("blob:"))).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

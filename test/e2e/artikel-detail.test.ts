import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei } from "./browser";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";

const browser = browserFuerDatei();

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
  artikel: [
    {
      id: 1,
      artikelnummer: "ART-1",
      name: "Rohr",
      sectionId: 1,
      menge: 8,
      ekPreis: 2.5,
      mindestbestand: 10,
    },
    { id: 2, artikelnummer: "ART-2", name: "Muffe", sectionId: 1, menge: 1 },
  ],
};

// A 1 × 1 PNG.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==",
  "base64",
);

function datei(name: string, mimeType: string, inhalt: string | Buffer) {
  return { name, mimeType, buffer: typeof inhalt === "string" ? Buffer.from(inhalt) : inhalt };
}

function alleDialogeAnnehmen(seite: Page): string[] {
  const texte: string[] = [];
  seite.on("dialog", (d) => {
    texte.push(d.message());
    void d.accept();
  });
  return texte;
}

describe("Artikeldetail und Artikeldialog", () => {
  it("lädt Dokumente hoch, öffnet nur harmlose Typen im Fenster und lehnt über 8 MB ab", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/artikel", SAAT);
    const meldungen = alleDialogeAnnehmen(seite);
    await seite.getByRole("cell", { name: "ART-1" }).click();
    const d = seite.getByRole("dialog", { name: "Rohr" });
    await d.getByText("Noch keine Buchungen für diesen Artikel.").waitFor();
    await expect(d.textContent()).resolves.toMatch(
      /Bestand8 Stück.*Mindestbestand10 Stück.*Lagerwert20,00\s€/,
    );

    const eingabe = d.getByLabel("Dokument-Datei");
    await eingabe.setInputFiles(datei("zu-gross.pdf", "application/pdf", Buffer.alloc(8388609)));
    await expect
      .poll(() => meldungen)
      .toEqual(["Die Datei ist größer als 8 MB – bitte verkleinern."]);
    await eingabe.setInputFiles(datei("liesmich.txt", "text/plain", "Hallo"));
    await eingabe.setInputFiles(datei("seite.html", "text/html", "<script>alert(1)</script>"));
    await d.getByRole("button", { name: "seite.html" }).waitFor();
    expect((await tabelleLesen<{ name: string }>(seite, "dokumente")).map((x) => x.name)).toEqual([
      "liesmich.txt",
      "seite.html",
    ]);
    await expect(d.getByText("1 KB").count()).resolves.toBe(2);

    const [fenster] = await Promise.all([
      kontext.waitForEvent("page"),
      d.getByRole("button", { name: "liesmich.txt" }).click(),
    ]);
    await fenster.waitForLoadState();
    await expect(fenster.locator("body").textContent()).resolves.toBe("Hallo");
    await fenster.close();

    let neuesFenster = false;
    kontext.on("page", () => {
      neuesFenster = true;
    });
    const [download] = await Promise.all([
      seite.waitForEvent("download"),
      d.getByRole("button", { name: "seite.html" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe("seite.html");
    expect(neuesFenster).toBe(false);

    await d
      .getByRole("listitem")
      .filter({ hasText: "liesmich.txt" })
      .getByRole("button", { name: "Dokument löschen" })
      .click();
    await d.getByRole("button", { name: "liesmich.txt" }).waitFor({ state: "detached" });
    expect(meldungen.at(-1)).toBe('„liesmich.txt" löschen?');
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("bearbeitet aus dem Detail heraus, behält eine Buchung und löscht Artikel samt Dokumenten", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/artikel", SAAT);
    const meldungen = alleDialogeAnnehmen(seite);
    await seite.getByRole("cell", { name: "Rohr", exact: true }).click();
    const detail = seite.getByRole("dialog", { name: "Rohr" });
    await detail
      .getByLabel("Dokument-Datei")
      .setInputFiles(datei("blatt.pdf", "application/pdf", "%PDF-1.4"));
    await detail.getByRole("button", { name: "blatt.pdf" }).waitFor();
    await detail.getByRole("button", { name: "Bearbeiten" }).click();

    const d = seite.getByRole("dialog", { name: "Artikel bearbeiten" });
    await d.getByText("Über Buchungen ändern").waitFor();
    await expect(d.getByLabel("EK-Preis (€ / Einheit)").inputValue()).resolves.toBe("2.5");
    // A booking from elsewhere while the dialog is open must survive the save.
    await seite.evaluate(async () => {
      const offen = await new Promise<IDBDatabase>((ok) => {
        const r = indexedDB.open("norvelta-demo");
        r.onsuccess = () => ok(r.result);
      });
      const tx = offen.transaction("articles", "readwrite");
      const store = tx.objectStore("articles");
      const r = store.get(1);
      r.onsuccess = () => store.put({ ...r.result, menge: 3 });
      await new Promise((ok) => (tx.oncomplete = ok));
      offen.close();
    });
    await d.getByLabel("Artikelnummer").fill("art-2");
    await d.getByRole("button", { name: "Speichern" }).click();
    await d.getByText("Die Artikelnummer art-2 ist bereits vergeben.").waitFor();
    await d.getByLabel("Artikelnummer").fill("art-1");
    await d.getByLabel("EK-Preis (€ / Einheit)").fill("3");
    await d.getByLabel("Name *").fill("Rohr DN 40");
    await d.getByLabel("Name *").press("Enter");
    await d.waitFor({ state: "detached" });
    const rohr = (
      await tabelleLesen<{
        id: number;
        menge: number;
        name: string;
        artikelnummer: string;
        preisHistorie: unknown[];
      }>(seite, "articles")
    ).find((a) => a.id === 1);
    expect(rohr).toMatchObject({ menge: 3, name: "Rohr DN 40", artikelnummer: "art-1" });
    expect(rohr?.preisHistorie).toMatchObject([{ ekPreis: 3 }]);

    await seite
      .getByRole("row")
      .filter({ hasText: "Rohr DN 40" })
      .getByRole("button", { name: "Löschen" })
      .click();
    await seite.getByRole("row").filter({ hasText: "Rohr DN 40" }).waitFor({ state: "detached" });
    expect(meldungen).toEqual(['Artikel "Rohr DN 40" (art-1) wirklich löschen?']);
    expect(await tabelleLesen(seite, "dokumente")).toEqual([]);
    await kontext.close();
  });

  it("speichert ein Foto älterer Versionen mit seinen Bytes und meldet eines, dessen Datei fehlt", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/artikel", SAAT);
    // Photos as earlier versions stored them, as Blobs; the one typed GIF stands for a Blob
    // whose file is gone, which every read refuses as WebKit's do.
    await seite.evaluate(
      async (png) => {
        const offen = await new Promise<IDBDatabase>((ok) => {
          const r = indexedDB.open("norvelta-demo");
          r.onsuccess = () => ok(r.result);
        });
        const tx = offen.transaction("articles", "readwrite");
        const store = tx.objectStore("articles");
        for (const [id, typ] of [
          [1, "image/png"],
          [2, "image/gif"],
        ] as const) {
          const r = store.get(id);
          r.onsuccess = () =>
            store.put({ ...r.result, bild: new Blob([new Uint8Array(png)], { type: typ }) });
        }
        await new Promise((ok) => (tx.oncomplete = ok));
        offen.close();
      },
      [...PNG],
    );
    await seite.addInitScript(() => {
      const echt = Blob.prototype.arrayBuffer;
      Blob.prototype.arrayBuffer = function (this: Blob) {
        return this.type === "image/gif"
          ? Promise.reject(new DOMException("The object can not be found here.", "NotFoundError"))
          : echt.call(this);
      };
    });
    await seite.reload();
    type Gespeichert = { id: number; bild: { typ: string; bytes: number[] } | null };
    const gespeichert = () =>
      seite.evaluate(async () => {
        const offen = await new Promise<IDBDatabase>((ok) => {
          const r = indexedDB.open("norvelta-demo");
          r.onsuccess = () => ok(r.result);
        });
        const alle = await new Promise<Array<{ id: number; bild: unknown }>>((ok) => {
          const r = offen.transaction("articles").objectStore("articles").getAll();
          r.onsuccess = () => ok(r.result);
        });
        offen.close();
        return alle.map(({ id, bild }) => ({
          id,
          bild:
            bild instanceof Blob
              ? { typ: "Blob", bytes: [] }
              : bild === null
                ? null
                : {
                    typ: (bild as { typ: string }).typ,
                    bytes: [...new Uint8Array((bild as { bytes: ArrayBuffer }).bytes)],
                  },
        }));
      }) as Promise<Gespeichert[]>;

    const bearbeiten = async (name: string) => {
      // The row's name cell carries the photo, named like the article, beside the name.
      await seite.getByRole("row").getByText(name, { exact: true }).click();
      await seite.getByRole("dialog", { name }).getByRole("button", { name: "Bearbeiten" }).click();
      const d = seite.getByRole("dialog", { name: "Artikel bearbeiten" });
      await d.getByRole("button", { name: "Foto ändern" }).waitFor();
      await d.getByRole("button", { name: "Speichern" }).click();
      return d;
    };
    // Saved once, the photo stands in the record as its bytes and type.
    await (await bearbeiten("Rohr")).waitFor({ state: "detached" });
    await expect
      .poll(async () => (await gespeichert()).find((a) => a.id === 1)?.bild)
      .toEqual({ typ: "image/png", bytes: [...PNG] });

    const d = await bearbeiten("Muffe");
    await d
      .getByText(
        "Error: Das gespeicherte Foto ist nicht mehr lesbar. Bitte wählen Sie es neu oder entfernen Sie es.",
      )
      .waitFor();
    await d.getByRole("button", { name: "Foto entfernen" }).click();
    await d.getByRole("button", { name: "Speichern" }).click();
    await d.waitFor({ state: "detached" });
    await expect.poll(async () => (await gespeichert()).find((a) => a.id === 2)?.bild).toBeNull();
    await kontext.close();
  });

  it("nimmt ein Foto an und meldet eines, das nicht lesbar ist", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/artikel?neu=1", SAAT);
    const d = seite.getByRole("dialog", { name: "Neuer Artikel" });
    const foto = d.getByLabel("Foto-Datei");
    await foto.setInputFiles(datei("kaputt.png", "image/png", "kein Bild"));
    await d
      .getByText("Foto konnte nicht verarbeitet werden: Die Datei ist kein lesbares Bild.")
      .waitFor();
    await d.getByRole("button", { name: "Foto aufnehmen / wählen" }).waitFor();

    await foto.setInputFiles(datei("punkt.png", "image/png", PNG));
    await d.getByRole("button", { name: "Foto ändern" }).waitFor();
    await d.getByLabel("Name *").fill("Mit Foto");
    await d.getByRole("button", { name: "Anlegen" }).click();
    await d.waitFor({ state: "detached" });
    await seite
      .getByRole("row")
      .filter({ hasText: "Mit Foto" })
      .getByRole("img", { name: "Mit Foto" })
      .waitFor();
    // The photo's bytes are stored inside the record, not as a Blob.
    const gespeichert = await seite.evaluate(async () => {
      const offen = await new Promise<IDBDatabase>((ok) => {
        const r = indexedDB.open("norvelta-demo");
        r.onsuccess = () => ok(r.result);
      });
      const alle = await new Promise<Array<{ name: string; bild: unknown }>>((ok) => {
        const r = offen.transaction("articles").objectStore("articles").getAll();
        r.onsuccess = () => ok(r.result);
      });
      offen.close();
      const bild = alle.find((a) => a.name === "Mit Foto")?.bild as { typ: string; bytes: unknown };
      const bytes = bild.bytes instanceof ArrayBuffer ? new Uint8Array(bild.bytes) : null;
      // A JPEG starts with its marker FF D8.
      return { typ: bild.typ, jpeg: bytes !== null && bytes[0] === 0xff && bytes[1] === 0xd8 };
    });
    expect(gespeichert).toEqual({ typ: "image/jpeg", jpeg: true });
    await kontext.close();
  });
});

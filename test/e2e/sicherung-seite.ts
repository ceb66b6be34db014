// Bundled into a served page by the backup's browser test: the real file reader, data URLs and
// IndexedDB of Chromium, through the store's own code.
import {
  KEINE_SICHERUNG,
  sicherungAlsBlob,
  sicherungEinspielen,
  sicherungErstellen,
} from "@/documents/sicherung";
import { dateiAlsBlob, istDateiinhalt } from "@/basis/datei";
import { datenbankErstellen, datenbankVerwenden } from "@/store/db";
import {
  datenbestand,
  datenbestandLesen,
  datenbestandSchreiben,
} from "../unit/fixtures/datenbestand";

/** The bytes of a stored file in either form: the fixture writes Blobs, as earlier versions did. */
async function bytes(b: unknown): Promise<number[] | null> {
  const blob = dateiAlsBlob(b);
  return blob ? [...new Uint8Array(await blob.arrayBuffer())] : null;
}

/** Writes the fixture, exports it and restores the file into a second database. */
async function rundreise(): Promise<Record<string, unknown>> {
  const quelle = datenbankErstellen("e2e-sicherung-quelle");
  datenbankVerwenden(quelle);
  await datenbestandSchreiben(quelle);
  const text = await sicherungErstellen();
  const blob = await sicherungAlsBlob();
  const textBytes = new TextEncoder().encode(text);
  const blobBytes = new Uint8Array(await blob.arrayBuffer());
  // The two exports ran at different times: take the text's export time into the Blob's bytes.
  const zeit = text.indexOf('"exportedAt": "') + '"exportedAt": "'.length;
  blobBytes.set(textBytes.subarray(zeit, zeit + 24), zeit);

  const ziel = datenbankErstellen("e2e-sicherung-ziel");
  datenbankVerwenden(ziel);
  await sicherungEinspielen(await blob.text());
  const vorher = await datenbestandLesen(quelle);
  const nachher = await datenbestandLesen(ziel);
  const ids = (t: Record<string, { id: number }[]>) =>
    Object.fromEntries(Object.entries(t).map(([n, l]) => [n, l.map((r) => r.id)]));

  let fehler = "";
  try {
    const boese = JSON.parse(text);
    boese.articles[0].bildDataUrl = location.origin + "/api/sync";
    await sicherungEinspielen(JSON.stringify(boese));
  } catch (e) {
    fehler = (e as Error).message;
  }
  return {
    gleicheBytes:
      textBytes.length === blobBytes.length && textBytes.every((b, i) => b === blobBytes[i]),
    dataUrl: (JSON.parse(text).articles[0].bildDataUrl as string).slice(0, 23),
    idsVorher: ids(vorher as never),
    idsNachher: ids(nachher as never),
    foto: await bytes(nachher.articles[0].bild),
    fotoErwartet: await bytes(datenbestand().articles[0].bild),
    fotoTyp: dateiAlsBlob(nachher.articles[0].bild)?.type,
    alsInhalt:
      istDateiinhalt(nachher.articles[0].bild) && istDateiinhalt(nachher.dokumente[0].blob),
    dokument: await bytes(nachher.dokumente[0].blob),
    dokumentErwartet: await bytes(datenbestand().dokumente[0].blob),
    datum: nachher.movements[0].createdAt instanceof Date,
    fehler,
    fehlerErwartet: KEINE_SICHERUNG,
    artikelNachFehler: (await ziel.articles.count()) === vorher.articles.length,
  };
}

Object.assign(window, { e2eSicherung: { rundreise } });

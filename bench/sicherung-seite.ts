// Runs inside a served page: the backup file of a large data set, written as text and as the
// download's Blob, and restored.
import { sicherungAlsBlob, sicherungEinspielen, sicherungErstellen } from "@/documents/sicherung";
import { datenbankErstellen, datenbankVerwenden } from "@/store/db";
import { datenbestandFuellen, type Umfang } from "./datenbestand";

function verwenden(name: string): void {
  datenbankVerwenden(datenbankErstellen(name));
}

async function fuellen(name: string, z: Umfang): Promise<number> {
  return datenbestandFuellen(name, z);
}

async function alsText(name: string): Promise<{ dauer: number; zeichen: number }> {
  verwenden(name);
  const t0 = performance.now();
  const text = await sicherungErstellen(true);
  return { dauer: performance.now() - t0, zeichen: text.length };
}

async function alsBlob(name: string): Promise<{ dauer: number; bytes: number }> {
  verwenden(name);
  const t0 = performance.now();
  const blob = await sicherungAlsBlob(true);
  return { dauer: performance.now() - t0, bytes: blob.size };
}

/**
 * Restores the backup of the database `name` into it. The text is written here, untimed, not
 * kept from the text export: held meanwhile, it would weigh on the download's memory.
 */
async function einspielen(name: string): Promise<{ dauer: number }> {
  verwenden(name);
  const text = await sicherungErstellen(true);
  const t0 = performance.now();
  await sicherungEinspielen(text);
  return { dauer: performance.now() - t0 };
}

Object.assign(window, { benchSicherung: { fuellen, alsText, alsBlob, einspielen } });

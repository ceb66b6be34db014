// Photos and documents as the records hold them. Their bytes are stored in the record itself: a
// Blob value is kept by WebKit as a file of its own beside the database, written outside the
// transaction, so a program killed around a commit could keep the record and lose its file, and
// the files of replaced records stay on disk. Records written by earlier versions still hold
// Blobs; every reader takes both forms.

/** A file's content inside its record: the bytes and their MIME type. */
export interface Dateiinhalt {
  typ: string;
  bytes: ArrayBuffer;
}

/** A stored photo or document: its content, or a Blob in records of earlier versions. */
export type GespeicherteDatei = Dateiinhalt | Blob;

// By tag, not `instanceof`: a buffer from another realm (a worker, a test's DOM) is one as well.
function istArrayBuffer(wert: unknown): wert is ArrayBuffer {
  return Object.prototype.toString.call(wert) === "[object ArrayBuffer]";
}

export function istDateiinhalt(wert: unknown): wert is Dateiinhalt {
  if (typeof wert !== "object" || wert === null) return false;
  const d = wert as Partial<Dateiinhalt>;
  return typeof d.typ === "string" && istArrayBuffer(d.bytes);
}

/** The stored file as a Blob, to show, open or convert it; null for anything that is no file. */
export function dateiAlsBlob(datei: unknown): Blob | null {
  if (datei instanceof Blob) return datei;
  if (istDateiinhalt(datei)) return new Blob([datei.bytes], { type: datei.typ });
  return null;
}

/**
 * The form a file is written in: a Blob's bytes read now, before the transaction that stores
 * them (a transaction cannot wait for a file). Rejects when the Blob cannot be read.
 */
export async function dateiinhaltAus(datei: GespeicherteDatei): Promise<Dateiinhalt> {
  if (!(datei instanceof Blob)) return datei;
  return { typ: datei.type, bytes: await datei.arrayBuffer() };
}

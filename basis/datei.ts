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

/**
 * What the in-memory lists of all articles keep of a photo instead of its bytes: type and size,
 * and a mark drawn from the bytes, so that a changed photo gets another mark.
 */
export interface FotoMarke {
  typ: string;
  groesse: number;
  marke: string;
}

/** Bytes sampled for a photo's mark: enough that another photo of the same size differs. */
const MARKEN_PROBEN = 256;

/**
 * What a list keeps of a stored file instead of its bytes (see `FotoMarke`); null for anything
 * that is no file. The mark takes a few bytes spread over the content, so it costs the same for
 * every size. A Blob of an earlier version is not read: its mark is its type and size.
 */
export function fotoMarke(datei: unknown): FotoMarke | null {
  if (datei instanceof Blob) return { typ: datei.type, groesse: datei.size, marke: "" };
  if (!istDateiinhalt(datei)) return null;
  const bytes = new Uint8Array(datei.bytes);
  const n = bytes.length;
  // FNV-1a over the sampled bytes and their positions.
  let h = 0x811c9dc5;
  const schritte = Math.min(n, MARKEN_PROBEN);
  for (let i = 0; i < schritte; i++) {
    const stelle = schritte === n ? i : Math.floor((i * (n - 1)) / (schritte - 1));
    h = Math.imul(h ^ bytes[stelle], 0x01000193);
  }
  return { typ: datei.typ, groesse: n, marke: (h >>> 0).toString(36) };
}

export function istFotoMarke(wert: unknown): wert is FotoMarke {
  if (typeof wert !== "object" || wert === null || wert instanceof Blob) return false;
  const m = wert as Partial<FotoMarke>;
  return typeof m.typ === "string" && typeof m.groesse === "number" && typeof m.marke === "string";
}

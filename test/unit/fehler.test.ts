import Dexie from "dexie";
import { describe, expect, it } from "vitest";
import {
  AppFehler,
  FEHLER_TEXTE,
  fehlerText,
  fehlerTextform,
  istFehler,
  type FehlerGrund,
} from "@/basis/fehler";

const SERVER_WEG = "An internal error was encountered in the Indexed Database server";

describe("fehlerText", () => {
  it.each<[string, unknown, string]>([
    ["an error's message, without its kind", new Error("Das Netz ist weg."), "Das Netz ist weg."],
    ["a TypeError's message", new TypeError("kaputt"), "kaputt"],
    [
      "the browser's quota failure, in German",
      new DOMException("The quota has been exceeded.", "QuotaExceededError"),
      FEHLER_TEXTE.speicherVoll,
    ],
    [
      "an aborted request",
      new DOMException("The user aborted a request.", "AbortError"),
      FEHLER_TEXTE.abgebrochen,
    ],
    [
      "Dexie's closed database",
      new Dexie.DatabaseClosedError("Database has been closed"),
      FEHLER_TEXTE.datenbankNichtErreichbar,
    ],
    [
      "a database from a newer program",
      new DOMException("The requested version is less than the existing one.", "VersionError"),
      FEHLER_TEXTE.datenbankNeuer,
    ],
    // Dexie aborts the transaction and names the quota failure as its inner error.
    [
      "an aborted transaction names what aborted it",
      new Dexie.AbortError("Transaction aborted", new Dexie.QuotaExceededError("quota")),
      FEHLER_TEXTE.speicherVoll,
    ],
    [
      "an aborted transaction without a cause",
      new Dexie.AbortError("Transaction aborted"),
      FEHLER_TEXTE.abgebrochen,
    ],
    // A read after an open that refused a newer release's data.
    [
      "a closed database names why its open failed",
      new Dexie.DatabaseClosedError(new AppFehler("datenbankNeuer")),
      FEHLER_TEXTE.datenbankNeuer,
    ],
    [
      "a failed open names its cause",
      new Dexie.OpenFailedError(new DOMException("newer", "VersionError")),
      FEHLER_TEXTE.datenbankNeuer,
    ],
    [
      "a closed database without a known cause",
      new Dexie.DatabaseClosedError(new Error("weg")),
      FEHLER_TEXTE.datenbankNichtErreichbar,
    ],
    // WebKit's storage process died under the page.
    [
      "the engine's internal failure",
      new DOMException(SERVER_WEG, "UnknownError"),
      FEHLER_TEXTE.datenbankNichtErreichbar,
    ],
    [
      "Dexie's bulk write names its failed requests, not its English summary",
      new Dexie.BulkError("movements.bulkAdd(): 2499 of 2500 operations failed.", {
        0: new DOMException("aborted", "AbortError"),
        7: new DOMException(SERVER_WEG, "UnknownError"),
      }),
      FEHLER_TEXTE.datenbankNichtErreichbar,
    ],
    [
      "a bulk write that was only aborted",
      new Dexie.BulkError("articles.bulkPut(): 1 of 1 operations failed.", {
        0: new DOMException("aborted", "AbortError"),
      }),
      FEHLER_TEXTE.abgebrochen,
    ],
    [
      "a modify that ran out of space",
      new Dexie.ModifyError("1 of 3 operations failed", [
        new DOMException("quota", "QuotaExceededError"),
      ]),
      FEHLER_TEXTE.speicherVoll,
    ],
    [
      "a DOMException of another kind keeps its message",
      new DOMException("Kamerazugriff verweigert", "NotAllowedError"),
      "Kamerazugriff verweigert",
    ],
    ["a thrown text as it is", "offline", "offline"],
    ["a thrown number as text", 42, "42"],
    ["an empty text", "", FEHLER_TEXTE.unbekannt],
    ["an error without message", new Error(""), FEHLER_TEXTE.unbekannt],
    ["undefined", undefined, FEHLER_TEXTE.unbekannt],
    ["null", null, FEHLER_TEXTE.unbekannt],
    ["a plain object", { code: 7 }, FEHLER_TEXTE.unbekannt],
    ["an object with a message", { message: "Nicht erlaubt." }, "Nicht erlaubt."],
  ])("%s", (_fall, fehler, text) => {
    expect(fehlerText(fehler)).toBe(text);
  });

  it.each(Object.keys(FEHLER_TEXTE) as FehlerGrund[])(
    "AppFehler „%s“ reads as the table's text",
    (grund) => {
      const fehler = new AppFehler(grund);
      expect(fehlerText(fehler)).toBe(FEHLER_TEXTE[grund]);
      expect(fehler.message).toBe(FEHLER_TEXTE[grund]);
      expect(istFehler(fehler, grund)).toBe(true);
    },
  );
});

describe("istFehler decides by the reason, not by the text", () => {
  it.each<[string, unknown, boolean]>([
    ["the booking core's not-found", new AppFehler("artikelFehlt"), true],
    ["another reason", new AppFehler("mengeUngueltig"), false],
    ["a plain error with the same text", new Error(FEHLER_TEXTE.artikelFehlt), false],
    ["the text itself", FEHLER_TEXTE.artikelFehlt, false],
  ])("%s", (_fall, fehler, ja) => {
    expect(istFehler(fehler, "artikelFehlt")).toBe(ja);
  });
});

describe("fehlerTextform", () => {
  it.each<[string, unknown, string]>([
    [
      "the booking core's not-found",
      new AppFehler("artikelFehlt"),
      "Error: Artikel nicht gefunden",
    ],
    ["a TypeError", new TypeError("kaputt"), "TypeError: kaputt"],
    [
      "a named browser failure keeps its kind, with the German text",
      new DOMException("quota", "QuotaExceededError"),
      "QuotaExceededError: " + FEHLER_TEXTE.speicherVoll,
    ],
    ["a thrown text", "offline", "offline"],
    ["undefined", undefined, FEHLER_TEXTE.unbekannt],
  ])("%s", (_fall, fehler, text) => {
    expect(fehlerTextform(fehler)).toBe(text);
  });

  it("keeps the cause of an application error", () => {
    const ursache = new Error("quota");
    expect(new AppFehler("kontenNichtGespeichert", { cause: ursache }).cause).toBe(ursache);
  });
});

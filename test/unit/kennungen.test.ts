// The persistent names written out once more: stored databases, local-storage entries, backup
// files and download habits of existing installations hang on them, so a rename fails here
// before it orphans anyone's data. (The shell's data folder, kAppIdentifier, is pinned by
// test/shell/unit/pack_test.cc.)
import { describe, expect, it } from "vitest";
import * as k from "@/basis/kennungen";

describe("persistent names", () => {
  it("keep the databases, storage keys, backup marker and download names of installed data", () => {
    expect({ ...k }).toEqual({
      DB_OHNE_KONTO: "quandor",
      DB_DEMO: "norvelta-demo",
      DB_KONTO_PREFIX: "norvelta-k",
      SPEICHER: {
        konten: "norvelta.konten",
        kontenDefekt: "norvelta.konten.defekt",
        aktiv: "norvelta.aktiv",
        demo: "norvelta.demo",
        demoGefuellt: "norvelta.demoGefuellt",
        logs: "norvelta.logs",
        inventur: "quandor.inventur",
        theme: "quandor.theme",
        kiSchluessel: "quandor.apikey",
      },
      META_SCHLUESSEL: [
        "lagerplan",
        "moduleAus",
        "briefkopf",
        "briefkopfLogo",
        "lieferantKontakte",
        "lieferantEmails",
        "onboardingWeg",
        "syncAn",
        "syncZuletzt",
        "syncServerstand",
        "syncFingerabdruck",
        "konto",
      ],
      META_INVENTUR_KORREKTUREN: "inventurKorrekturen:",
      SICHERUNG_APP: "quandor",
      DATEINAME: {
        sicherung: "quandor-sicherung-",
        artikelCsv: "quandor-artikel-",
        bewegungenCsv: "quandor-bewegungen-",
        inventur: "Inventur-",
        auswertung: "Auswertung-",
        kiAntwort: "KI-Antwort-",
      },
    });
  });
});

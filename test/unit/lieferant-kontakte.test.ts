import { describe, expect, it } from "vitest";
import {
  emailsLesen,
  kontakteLesen,
  kontakteUndEmailsLaden,
  kontaktEmailSetzen,
  kontaktSpeichern,
  lieferantEmail,
  type LieferantKontakt,
} from "@/purchasing/kontakte";
import { getMeta, setMeta } from "@/store/meta";
import { frischeDb } from "./hilfen";

const leer: LieferantKontakt = { email: "", telefon: "", ansprechpartner: "", notiz: "" };

describe("kontakteLesen und emailsLesen", () => {
  it.each([
    ["fehlend", null],
    ["leer", ""],
    ["kaputtes JSON", "{"],
    ["Liste", "[]"],
    ["null", "null"],
    ["Text", '"bauer@example.org"'],
    ["Zahl", "42"],
  ])("%s liest sich als nichts", (_fall, text) => {
    expect(kontakteLesen(text)).toEqual({});
    expect(emailsLesen(text)).toEqual({});
  });

  it("ergänzt fehlende Felder, lässt Einträge ohne Objekt und E-Mails ohne Text weg", () => {
    const text = JSON.stringify({
      Bauer: { email: "b@bauer.example", telefon: 5 },
      Kaputt: "b@bauer.example",
      Leer: null,
    });
    expect(kontakteLesen(text)).toEqual({ Bauer: { ...leer, email: "b@bauer.example" } });
    expect(emailsLesen(JSON.stringify({ Bauer: "b@x.example", Zahl: 3, Nix: null }))).toEqual({
      Bauer: "b@x.example",
    });
  });
});

describe("lieferantEmail", () => {
  const kontakte = kontakteLesen(
    JSON.stringify({
      Bauer: { ...leer, email: "neu@bauer.example" },
      Geleert: { ...leer, telefon: "0421" },
    }),
  );
  const emails = { Bauer: "alt@bauer.example", Geleert: "alt@geleert.example", Alt: "a@alt" };

  it.each([
    ["eigener Kontakt vor dem alten Eintrag", "Bauer", "neu@bauer.example"],
    ["leere Kontaktadresse holt den alten Eintrag", "Geleert", "alt@geleert.example"],
    ["nur der alte Eintrag", "Alt", "a@alt"],
    ["unbekannt", "Fremd", ""],
    ["Groß- und Kleinschreibung zählt", "bauer", ""],
    // Names of what every object inherits are suppliers like any other.
    ["geerbter Name", "constructor", ""],
    ["geerbter Name", "toString", ""],
  ])("%s (%s)", (_fall, name, erwartet) => {
    expect(lieferantEmail(name, kontakte, emails)).toBe(erwartet);
  });
});

describe("Kontakte speichern", () => {
  it("behält einen Kontakt, der zwischen Lesen der Seite und Schreiben gespeichert wurde", async () => {
    frischeDb();
    await setMeta(
      "lieferantKontakte",
      JSON.stringify({ Bauer: { ...leer, email: "b@bauer.example", notiz: "Mo–Fr" } }),
    );
    // The page read its copy when it opened ...
    const gelesen = await kontakteUndEmailsLaden();
    expect(Object.keys(gelesen.kontakte)).toEqual(["Bauer"]);
    // ... then another window saved a contact ...
    await kontaktSpeichern("Meier", {
      email: " m@meier.example ",
      telefon: " 0421 1 ",
      ansprechpartner: "  Frau Meier",
      notiz: "",
    });
    // ... and an address typed on the page keeps both, and Bauer's other fields.
    await kontaktEmailSetzen("Bauer", "  neu@bauer.example");
    expect(kontakteLesen(await getMeta("lieferantKontakte"))).toEqual({
      Bauer: { ...leer, email: "  neu@bauer.example", notiz: "Mo–Fr" },
      Meier: {
        email: "m@meier.example",
        telefon: "0421 1",
        ansprechpartner: "Frau Meier",
        notiz: "",
      },
    });
  });

  it("verliert keinen von zwei gleichzeitig gestarteten Schreibvorgängen", async () => {
    frischeDb();
    await Promise.all([
      kontaktEmailSetzen("A", "a@a.example"),
      kontaktEmailSetzen("B", "b@b.example"),
      kontaktSpeichern("C", { ...leer, telefon: "1" }),
    ]);
    expect(JSON.parse((await getMeta("lieferantKontakte")) ?? "")).toEqual({
      A: { email: "a@a.example" },
      B: { email: "b@b.example" },
      C: { ...leer, telefon: "1" },
    });
  });

  it.each([
    ["unlesbar", "{kaputt"],
    ["kein Objekt", "[1,2]"],
  ])("schreibt über einen %s gespeicherten Wert ein neues Objekt", async (_fall, alt) => {
    frischeDb();
    await setMeta("lieferantKontakte", alt);
    await kontaktSpeichern("Bauer", { ...leer, email: "b@bauer.example" });
    expect(JSON.parse((await getMeta("lieferantKontakte")) ?? "")).toEqual({
      Bauer: { ...leer, email: "b@bauer.example" },
    });
  });

  it("speichert Lieferanten namens __proto__ und constructor als eigene Einträge", async () => {
    frischeDb();
    await kontaktEmailSetzen("__proto__", "p@p.example");
    await kontaktEmailSetzen("constructor", "c@c.example");
    const kontakte = kontakteLesen(await getMeta("lieferantKontakte"));
    expect(lieferantEmail("__proto__", kontakte, {})).toBe("p@p.example");
    expect(lieferantEmail("constructor", kontakte, {})).toBe("c@c.example");
    expect(Object.getPrototypeOf(kontakte)).toBe(Object.prototype);
  });
});

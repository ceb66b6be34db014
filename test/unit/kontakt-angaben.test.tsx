import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { KontaktAngaben, kontaktMailto } from "@/frame/KontaktAngaben";

describe("kontaktMailto", () => {
  it.each([
    ["info@bauer.example", "mailto:info%40bauer.example"],
    ["  info@bauer.example ", "mailto:info%40bauer.example"],
    // One recipient, no copy or body field.
    ["x?cc=fremd@example.org", "mailto:x%3Fcc%3Dfremd%40example.org"],
    ["a&body=Hallo", "mailto:a%26body%3DHallo"],
  ])("%s", (adresse, link) => {
    expect(kontaktMailto(adresse)).toBe(link);
  });
});

describe("KontaktAngaben", () => {
  it.each([
    ["0421 1", "", ["0421 1"]],
    ["", " a@b.example", [" a@b.example"]],
    ["", "", ["– noch kein Kontakt –"]],
  ])("Telefon %j, E-Mail %j", (telefon, email, texte) => {
    const html = renderToStaticMarkup(
      <KontaktAngaben telefon={telefon} email={email} leer="– noch kein Kontakt –" />,
    );
    const gezeigt = [...html.matchAll(/>([^<>]+)</g)].map((t) => t[1]);
    expect(gezeigt).toEqual(texte);
  });
});

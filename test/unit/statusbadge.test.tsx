import type { ReactElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { StatusBadge, WerkzeugStatusBadge } from "@/frame/StatusBadge";
import type { AuftragStatus, WerkzeugStatus } from "@/basis/typen";

function badge(element: ReactElement): { text: string; klasse: string } {
  const html = renderToStaticMarkup(element);
  const t = /class="([^"]*)"[^>]*>([^<]*)</.exec(html);
  return { klasse: t?.[1] ?? "", text: t?.[2] ?? "" };
}

describe("StatusBadge", () => {
  it.each([
    ["angebot", "Angebot", "text-ink"],
    ["offen", "Offen", "text-warn"],
    ["gebucht", "Material gebucht", "text-acc"],
    ["abgeschlossen", "Abgeschlossen", "text-ok"],
    ["storniert", "Storniert", "text-mut"],
    // Restored data may carry a status this version does not know: shown as it is.
    ["archiviert", "archiviert", "text-ink"],
  ])("%s reads %j in %s", (status, text, ton) => {
    const b = badge(<StatusBadge status={status as AuftragStatus} />);
    expect(b.text).toBe(text);
    expect(b.klasse.split(" ")).toContain(ton);
  });
});

describe("WerkzeugStatusBadge", () => {
  it.each([
    ["verfuegbar", "Verfügbar", "text-ok"],
    ["verliehen", "Verliehen", "text-acc"],
    ["wartung", "In Wartung", "text-warn"],
    ["defekt", "Defekt", "text-bad"],
    ["verschollen", "verschollen", "text-ink"],
  ])("%s reads %j in %s", (status, text, ton) => {
    const b = badge(<WerkzeugStatusBadge status={status as WerkzeugStatus} />);
    expect(b.text).toBe(text);
    expect(b.klasse.split(" ")).toContain(ton);
  });
});

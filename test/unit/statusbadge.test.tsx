import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { StatusBadge } from "@/frame/StatusBadge";
import type { AuftragStatus } from "@/store/typen";

function badge(status: string): { text: string; klasse: string } {
  const html = renderToStaticMarkup(<StatusBadge status={status as AuftragStatus} />);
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
    const b = badge(status);
    expect(b.text).toBe(text);
    expect(b.klasse.split(" ")).toContain(ton);
  });
});

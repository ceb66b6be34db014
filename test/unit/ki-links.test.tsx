import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { AntwortText } from "@/app/(app)/ki/Gespraech";
import { linkTeile } from "@/app/(app)/ki/links";

const text = (t: string) => ({ art: "text", text: t });
const web = (adresse: string) => ({ art: "web", adresse });
const mail = (adresse: string) => ({ art: "mail", adresse });

describe("linkTeile", () => {
  it.each([
    [
      "Siehe (https://a.example/x) dort",
      [text("Siehe ("), web("https://a.example/x"), text(") dort")],
    ],
    // A full stop stays in the target.
    [
      "Link: mailto:a@b.example?subject=A%28B%29.",
      [text("Link: "), mail("mailto:a@b.example?subject=A%28B%29.")],
    ],
    ["[http://x.example]", [text("["), web("http://x.example"), text("]")]],
    ["<https://x.example>", [text("<"), web("https://x.example"), text(">")]],
    [
      "https://a.example\nmailto:b@c.example",
      [web("https://a.example"), text("\n"), mail("mailto:b@c.example")],
    ],
    [
      "**fett** und ftp://x.example bleiben Text",
      [text("**fett** und ftp://x.example bleiben Text")],
    ],
    ["nur mailto: und https:// ohne Ziel", [text("nur mailto: und https:// ohne Ziel")]],
    ["", []],
  ])("%j", (eingabe, teile) => {
    expect(linkTeile(eingabe)).toEqual(teile);
  });
});

describe("AntwortText", () => {
  it("zeigt Markup als Text und nur Adressen als Links", () => {
    const html = renderToStaticMarkup(
      <AntwortText
        text={'<img src=x onerror="alert(1)"> mailto:a@b.example https://c.example/?q=<b>'}
      />,
    );
    expect(html).toBe(
      '&lt;img src=x onerror=&quot;alert(1)&quot;&gt; <a href="mailto:a@b.example" class="font-medium text-acc underline">✉ Bestell-E-Mail öffnen</a> ' +
        '<a href="https://c.example/?q=&lt;b" target="_blank" rel="noopener noreferrer" class="text-acc underline">https://c.example/?q=&lt;b</a>&gt;',
    );
  });
});

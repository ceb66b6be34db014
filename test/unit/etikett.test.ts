// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  druckeArtikelEtikett,
  druckeEtikettenBogen,
  druckeWerkzeugEtikett,
  einzelEtikettHtml,
  etikettenBogenHtml,
  werkzeugCode,
} from "@/documents/etiketten";
import type { Artikel, Werkzeug } from "@/basis/typen";

const BOESE = "<img src=x onerror=alert(1)>";
const qrAttrappe = (code: string, groesse: number) => `<svg data-g="${groesse}"></svg>`;

function koerper(body: string): Document {
  return new DOMParser().parseFromString("<body>" + body + "</body>", "text/html");
}

function druckAbfangen() {
  const seiten: string[] = [];
  const open = vi.spyOn(window, "open").mockReturnValue({
    document: { open() {}, write: (t: string) => seiten.push(t), close() {} },
  } as unknown as Window);
  return { seiten, open };
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("werkzeugCode", () => {
  it.each([
    [{ id: 7, inventarnummer: "  BM-12 " }, "BM-12"],
    [{ id: 5, inventarnummer: "   " }, "WZ-5"],
    [{ id: 7, inventarnummer: "" }, "WZ-7"],
  ])("%j → %s", (wz, code) => {
    expect(werkzeugCode(wz)).toBe(code);
  });
});

describe("label markup", () => {
  it("shows code, name and the optional third line as text, never as markup", () => {
    const d = koerper(einzelEtikettHtml({ code: BOESE, name: BOESE, unter: BOESE }, qrAttrappe));
    expect(d.querySelectorAll("img")).toHaveLength(0);
    expect(d.querySelector(".nr")?.textContent).toBe(BOESE);
    expect(d.querySelector(".name")?.textContent).toBe(BOESE);
    expect(d.querySelector(".ort")?.textContent).toBe(BOESE);
    expect(d.querySelector("svg")?.getAttribute("data-g")).toBe("190");
  });

  it("lays a sheet out as 130 px codes in the grid, third line only when set", () => {
    const d = koerper(
      etikettenBogenHtml(
        [
          { code: "A-1", name: "Rohr", unter: "R1" },
          { code: "A-2", name: "Kabel" },
        ],
        qrAttrappe,
      ),
    );
    const bloecke = d.querySelectorAll(".bogen-grid > .etikett.bogen");
    expect(bloecke).toHaveLength(2);
    expect(bloecke[0].querySelector(".ort")?.textContent).toBe("R1");
    expect(bloecke[1].querySelector(".ort")).toBeNull();
    expect(d.querySelector("svg")?.getAttribute("data-g")).toBe("130");
  });
});

describe("label printing with the QR writer", () => {
  it("prints nothing for an empty sheet", async () => {
    const { open } = druckAbfangen();
    await druckeEtikettenBogen([]);
    expect(open).not.toHaveBeenCalled();
  });

  it("prints a sheet of real QR codes with escaped names in a 920 x 900 window", async () => {
    const { seiten, open } = druckAbfangen();
    await druckeEtikettenBogen([
      { code: "A-1", name: BOESE },
      { code: "A-2", name: "Kabel & Draht" },
    ]);
    expect(open).toHaveBeenCalledWith("", "_blank", "width=920,height=900");
    const d = new DOMParser().parseFromString(seiten[0], "text/html");
    expect(d.title).toBe("Etiketten (2)");
    expect(d.querySelectorAll("img")).toHaveLength(0);
    const svgs = d.querySelectorAll("svg");
    expect(svgs).toHaveLength(2);
    expect(Number(svgs[0].getAttribute("width"))).toBeGreaterThanOrEqual(130);
    expect(svgs[0].querySelectorAll("rect").length).toBeGreaterThan(50);
    expect([...d.querySelectorAll(".name")].map((n) => n.textContent)).toEqual([
      BOESE,
      "Kabel & Draht",
    ]);
  });

  it("prints an article label with its storage place and a tool label with its code", async () => {
    const { seiten, open } = druckAbfangen();
    await druckeArtikelEtikett({ artikelnummer: "A-9", name: "Rohr", lagerort: "R2" } as Artikel);
    await druckeWerkzeugEtikett({
      id: 4,
      inventarnummer: " ",
      name: "Bohrer",
      kategorie: "",
    } as Werkzeug);
    expect(open).toHaveBeenNthCalledWith(1, "", "_blank", "width=420,height=560");
    const [artikelSeite, werkzeugSeite] = seiten.map((s) =>
      new DOMParser().parseFromString(s, "text/html"),
    );
    expect(artikelSeite.title).toBe("Etikett A-9");
    expect(artikelSeite.querySelector(".ort")?.textContent).toBe("R2");
    expect(werkzeugSeite.title).toBe("Etikett WZ-4");
    expect(werkzeugSeite.querySelector(".nr")?.textContent).toBe("WZ-4");
    expect(werkzeugSeite.querySelector(".ort")).toBeNull();
  });

  it("opens no window when the code is empty", async () => {
    const { open } = druckAbfangen();
    await expect(druckeEtikettenBogen([{ code: "", name: "x" }])).rejects.toThrow();
    expect(open).not.toHaveBeenCalled();
  });
});

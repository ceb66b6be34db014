import type { AddressInfo } from "node:net";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { konfig } from "@/basis/konfig";
// @ts-expect-error plain ES module without types
import { serverStarten } from "../../tools/serve.mjs";
import { basisUrl, browserFuerDatei, neueSeite } from "./browser";
import { themeBeimErstenInhalt } from "./rahmen-hilfen";

const browser = browserFuerDatei();

const PRODUKT = "Norvelta – Lager & Inventur mit KI";
const KURZ =
  "Lagerverwaltung mit KI-Team, Inventur, Barcode-Scanner, 3D-Lagerplan und Cloud-Sicherung.";

/** The page file as the host serves it, before any script has run. */
async function datei(pfad: string): Promise<string> {
  const antwort = await fetch(basisUrl() + pfad);
  expect(antwort.status).toBe(200);
  return antwort.text();
}

/** Visible text of an HTML text without scripts, tags collapsed to blanks. */
function textAus(html: string): string {
  return html
    .replace(/<script[\s\S]*?<\/script>/g, " ")
    .replace(/<[^>]+>/g, " ")
    .replace(/&quot;/g, '"')
    .replace(/&amp;/g, "&")
    .replace(/&#x27;/g, "'")
    .replace(/\s+/g, " ");
}

/** The head as the browser parsed it, without scripts, preloads and the stylesheet. */
function kopfLesen(seite: Page): Promise<string[]> {
  return seite.evaluate(() =>
    [...document.head.children].flatMap((e) => {
      const a = (n: string) => e.getAttribute(n);
      if (e.tagName === "TITLE") return [`title ${e.textContent}`];
      if (e.tagName === "META" && a("charset")) return [`charset ${a("charset")}`];
      if (e.tagName === "META") return [`${a("name") ?? a("property")} ${a("content")}`];
      if (e.tagName !== "LINK" || ["stylesheet", "preload"].includes(a("rel") ?? "")) return [];
      return [[`link ${a("rel")} ${a("href")}`, a("sizes"), a("type")].filter(Boolean).join(" ")];
    }),
  );
}

const gemeinsamerKopf = (titel: string) => [
  "charset utf-8",
  "viewport width=device-width, initial-scale=1, viewport-fit=cover",
  "theme-color #0a0e14",
  `title ${titel}`,
  "description Die Lagerverwaltung mit KI-Team, Inventur, Barcode-Scanner, 3D-Lagerplan und Cloud-Sicherung – gemacht für Werkstatt, Handwerk und kleine Betriebe.",
  "application-name Norvelta",
  "link manifest /manifest.webmanifest",
  "mobile-web-app-capable yes",
  "apple-mobile-web-app-title Norvelta",
  "apple-mobile-web-app-status-bar-style black-translucent",
  `og:title ${PRODUKT}`,
  `og:description ${KURZ}`,
  `og:url ${konfig.webseiteUrl}`,
  "og:site_name Norvelta",
  "og:locale de_DE",
  `og:image ${konfig.webseiteUrl}/icon-512.png`,
  "og:image:width 512",
  "og:image:height 512",
  "og:image:alt Norvelta",
  "og:type website",
  "twitter:card summary",
  `twitter:title ${PRODUKT}`,
  `twitter:description ${KURZ}`,
  `twitter:image ${konfig.webseiteUrl}/icon-512.png`,
  "link icon /icon-192.png 192x192 image/png",
  "link icon /icon-512.png 512x512 image/png",
  "link apple-touch-icon /icon-192.png",
];

describe("Seitenköpfe", () => {
  const ROUTEN = [
    "/",
    "/registrieren",
    "/demo",
    "/dashboard",
    "/artikel",
    "/bewegungen",
    "/inventur",
    "/auftraege",
    "/kunden",
    "/einkauf",
    "/lieferanten",
    "/werkzeuge",
    "/lagerplan",
    "/auswertung",
    "/ki",
    "/einstellungen",
    "/admin",
  ];
  const TITEL: [string, string][] = [
    ...ROUTEN.map((r): [string, string] => [r, PRODUKT]),
    ["/impressum", "Impressum – Norvelta"],
    ["/datenschutz", "Datenschutzerklärung – Norvelta"],
  ];

  it("gibt jeder Route ihren Titel im Browser-Tab und ihre Nutzlast-Datei", async () => {
    // Without scripts: the title is the page file's own, not one set later.
    const kontext = await browser().newContext({ baseURL: basisUrl(), javaScriptEnabled: false });
    const seite = await kontext.newPage();
    const gesehen: [string, string][] = [];
    for (const [pfad] of TITEL) {
      await seite.goto(pfad);
      gesehen.push([pfad, await seite.title()]);
      const nutzlast = await fetch(`${basisUrl()}${pfad === "/" ? "/index" : pfad}.txt`);
      expect([pfad, nutzlast.status]).toEqual([pfad, 200]);
    }
    expect(gesehen).toEqual(TITEL);
    await kontext.close();
  });

  it.each([
    ["/", PRODUKT],
    ["/impressum", "Impressum – Norvelta"],
  ])("%s trägt die gemeinsamen Kopfangaben in ihrer Reihenfolge", async (pfad, titel) => {
    const kontext = await browser().newContext({ baseURL: basisUrl(), javaScriptEnabled: false });
    const seite = await kontext.newPage();
    await seite.goto(pfad);
    expect(await kopfLesen(seite)).toEqual(gemeinsamerKopf(titel));
    // The stylesheet comes right after the viewport, before the metadata.
    expect(await seite.evaluate(() => document.head.children[2].getAttribute("rel"))).toBe(
      "stylesheet",
    );
    await kontext.close();
  });

  it.each([
    [
      "/robots.txt",
      "text/plain",
      `User-Agent: *\nAllow: /\nDisallow: /api/\n\nSitemap: ${konfig.webseiteUrl}/sitemap.xml\n`,
    ],
    ["/sitemap.xml", "text/xml", `<loc>${konfig.webseiteUrl}/datenschutz</loc>`],
    ["/manifest.webmanifest", "application/manifest+json", '{"name":"Norvelta – Lager & Inventur"'],
    ["/icon.svg", "image/svg+xml", 'd="M14 21l18 9 18-9M32 30v22"'],
  ])("liefert %s aus", async (pfad, typ, inhalt) => {
    const antwort = await fetch(basisUrl() + pfad);
    expect(antwort.status).toBe(200);
    expect(antwort.headers.get("content-type")).toContain(typ);
    const text = await antwort.text();
    if (pfad === "/robots.txt") expect(text).toBe(inhalt);
    else expect(text).toContain(inhalt);
  });
});

describe("Rechtsseiten", () => {
  const [strasse, plzOrt, land] = konfig.betreiberAnschrift;
  const mail = `<a href="mailto:${konfig.betreiberEmail}" class="text-acc underline">${konfig.betreiberEmail}</a>`;

  it.each([
    [
      "/impressum.html",
      [
        "Impressum",
        `Angaben gemäß § 5 DDG ${konfig.betreiberName} Norvelta ${strasse} ${plzOrt} ${land}`,
        `Kontakt E-Mail: ${konfig.betreiberEmail}`,
        "Umsatzsteuer-Identifikationsnummer gemäß § 27a UStG: [USt-IdNr. eintragen oder Absatz entfernen]",
        `Verantwortlich für den Inhalt nach § 18 Abs. 2 MStV ${konfig.betreiberName} (Anschrift wie oben)`,
        "Haftung für Inhalte Die Inhalte dieser Anwendung wurden mit größter Sorgfalt erstellt.",
        "Haftung für Links Diese Anwendung kann Links",
        "Urheberrecht Die durch den Betreiber erstellten Inhalte",
        'Hinweis: Falls eine USt-IdNr. vorhanden ist, oben ergänzen – ansonsten kann der Absatz „Umsatzsteuer" entfernt werden.',
      ],
    ],
    [
      "/datenschutz.html",
      [
        "Datenschutzerklärung",
        `1. Verantwortlicher ${konfig.betreiberName}, ${strasse}, ${plzOrt}, E-Mail: ${konfig.betreiberEmail}`,
        "2. Ihre Lagerdaten bleiben bei Ihnen Norvelta speichert Ihre Lagerdaten",
        "3. KI-Assistent (optional) Wenn Sie den KI-Assistenten aktiv nutzen",
        "4. Hosting Die Web-Version wird auf Servern am Standort Frankfurt am Main (EU) betrieben.",
        "5. Ihre Rechte Sie haben nach der DSGVO das Recht",
        "(Einstellungen → Daten & Sicherung)",
        "Stand: Juli 2026",
      ],
    ],
  ])("%s trägt ihren Text vor jedem Skript", async (pfad, texte) => {
    const html = await datei(pfad);
    const text = textAus(html);
    for (const t of texte) expect(text).toContain(t);
    expect(html).toContain(mail);
    if (pfad === "/datenschutz.html") expect(text).not.toContain(land);
  });
});

describe("Startseite", () => {
  const LINKS = [
    ["/", false],
    ["#funktionen", false],
    ["#download", false],
    ["/registrieren?modus=anmelden", false],
    ["/registrieren", false],
    ["/registrieren", false],
    ["/demo", false],
    ["/demo", false],
    ["/demo", false],
    ["/downloads/Norvelta-Setup.exe", true],
    ["/downloads/Norvelta-Setup.exe", true],
    ["/downloads/Norvelta.dmg", true],
    ["/downloads/Norvelta.dmg", true],
    ["/dashboard", false],
    ["/impressum", false],
    ["/datenschutz", false],
    [`mailto:${konfig.betreiberEmail}`, false],
  ].sort((a, b) => String(a[0]).localeCompare(String(b[0])));

  const TEXTE = [
    "Neu: KI-Lagerleiter mit Bestell-Vorschlägen",
    "Ihr Lager. Im Griff.",
    "In 2 Minuten startklar, ohne Schulung.",
    "✓ Ihre Daten bleiben auf Ihrem Gerät",
    "norvelta – Dashboard",
    "84.310 €",
    "⚠ Kritischer Bestand",
    "Rundstahl Ø 20 mm",
    "+10 Platten",
    "Klicken und sofort ausprobieren – ohne Anmeldung",
    "Alles drin – vom Lager bis zur Rechnung",
    "Mit Strg + K sofort jeden Artikel, Auftrag oder Kunden finden.",
    "Nur, was Sie brauchen",
    "Immer dabei: Dashboard, Artikel & Bestand und das Bewegungsjournal.",
    '„Warum ist der Gewinn niedriger?" – Kernzahl, Ursache, Empfehlung.',
    "KI-Team in der Live-Demo testen",
    "Vereine & Einrichtungen",
    "So läuft's in der Praxis",
    "Ware da? Wareneingang mit einem Klick eingebucht",
    "Häufige Fragen",
    "Gibt es eine App fürs Handy?",
    'Schon drin: Lagerplan MIT Laufweg-Analyse – „Regal A ans Tor spart X Minuten pro Monat". Als Nächstes: 3D-Ansicht.',
    "Bestand wird knapp → Bestellvorschlag → Sie genehmigen nur noch.",
    "Norvelta als Programm",
    "Im Browser starten",
  ];

  it("zeigt Texte und Links, öffnet keine Datenbank und lädt keine Datei vorab", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    const anfragen: string[] = [];
    seite.on("request", (r) => anfragen.push(new URL(r.url()).pathname));
    await seite.goto("/");
    const text = (await seite.locator("body").innerText()).replace(/\s+/g, " ");
    for (const t of TEXTE) expect(text).toContain(t);

    const links = await seite.evaluate(() =>
      [...document.querySelectorAll("a")].map((a) => [
        a.getAttribute("href"),
        a.hasAttribute("download"),
      ]),
    );
    expect(links.sort((a, b) => String(a[0]).localeCompare(String(b[0])))).toEqual(LINKS);

    // Scrolled through, every route link has been in view and prefetched what it prefetches.
    await seite.mouse.wheel(0, 20_000);
    await seite.waitForLoadState("networkidle");
    expect(anfragen.filter((p) => p.startsWith("/downloads/"))).toEqual([]);
    expect(await seite.evaluate(async () => (await indexedDB.databases()).length)).toBe(0);
    expect(await seite.evaluate(() => Object.keys(localStorage))).toEqual([]);

    // The questions open without script of their own, closed at first.
    const frage = seite.locator("details").first();
    await expect(frage.evaluate((d: HTMLDetailsElement) => d.open)).resolves.toBe(false);
    await frage.locator("summary").click();
    await seite.getByText("Alle Daten liegen lokal auf Ihrem Gerät").waitFor();
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("ist mit gespeichertem hellem Schema vom ersten Bild an hell", async () => {
    const { kontext, seite } = await neueSeite(browser());
    await kontext.addInitScript(() => localStorage.setItem("quandor.theme", "light"));
    await themeBeimErstenInhalt(seite);
    await seite.goto("/");
    expect(
      await seite.evaluate(() => (window as unknown as { erstesTheme: string | null }).erstesTheme),
    ).toBe("light");
    expect(await seite.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe(
      "rgb(244, 245, 247)",
    );
    await kontext.close();
  });

  it("wechselt zum Impressum innerhalb der App über dessen Nutzlast-Datei", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await seite.goto("/impressum");
    const inhalt = () => seite.locator("h1").locator("..").innerText();
    const vollGeladen = await inhalt();
    // Listen before the home page loads: the framework may prefetch the payload file as soon as
    // the link is in view, before the click.
    const anfragen: string[] = [];
    seite.on("request", (r) => anfragen.push(new URL(r.url()).pathname));
    await seite.goto("/");
    await seite.evaluate(() => ((window as unknown as { merker: number }).merker = 1));
    await seite.getByRole("contentinfo").getByRole("link", { name: "Impressum" }).click();
    await seite.waitForURL((u) => u.pathname === "/impressum");
    await seite.getByRole("heading", { name: "Angaben gemäß § 5 DDG" }).waitFor();
    expect(anfragen).toContain("/impressum.txt");
    expect(await seite.evaluate(() => (window as unknown as { merker?: number }).merker)).toBe(1);
    expect(await seite.title()).toBe("Impressum – Norvelta");
    expect(await inhalt()).toBe(vollGeladen);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

describe("Webseiten-Modus des Testservers", () => {
  let url: string;
  let schliessen: () => Promise<void>;
  beforeAll(async () => {
    const server = await serverStarten(".next-export", 0, "127.0.0.1", "webseite");
    url = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
    schliessen = () => new Promise((ok) => server.close(() => ok()));
  });
  afterAll(() => schliessen?.());

  it("beantwortet unbekannte Pfade mit der 404-Seite, ohne Suchindex", async () => {
    const seite = await browser().newPage();
    const antwort = await seite.goto(url + "/gibt-es-nicht");
    expect(antwort?.status()).toBe(404);
    await seite.getByText("This page could not be found.").waitFor();
    // The page file's first title is the one in force (checked in the file: after hydration
    // the framework's client adds the root layout's title in front of it).
    const html = (await antwort?.text()) ?? "";
    expect(html.match(/<title>([^<]*)<\/title>/)?.[1]).toBe("404: This page could not be found.");
    expect(await seite.locator('meta[name="robots"]').getAttribute("content")).toBe("noindex");
    expect((await fetch(url + "/404.txt")).status).toBe(404);
    expect((await fetch(url + "/api/sync", { method: "POST" })).status).toBe(404);
    expect((await fetch(url + "/impressum")).status).toBe(200);
    await seite.close();
  });

  it("der Shell-Modus zeigt für unbekannte Pfade weiter die Startseite", async () => {
    const antwort = await fetch(basisUrl() + "/gibt-es-nicht");
    expect(antwort.status).toBe(200);
    expect(textAus(await antwort.text())).toContain("Ihr Lager. Im Griff.");
  });
});

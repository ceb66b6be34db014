// Configuration values of the build. The web build inlines the environment variables
// (see next.config.ts, which also refuses malformed values); the defaults point at reserved
// example domains.

function wert(gesetzt: string | undefined, standard: string): string {
  return gesetzt && gesetzt.trim() ? gesetzt.trim() : standard;
}

export const konfig = {
  betreiberEmail: wert(process.env.NORVELTA_BETREIBER_EMAIL, "betreiber@norvelta.example.org"),
  webseiteUrl: wert(process.env.NORVELTA_WEBSEITE_URL, "https://norvelta.example.org"),
  betreiberName: wert(process.env.NORVELTA_BETREIBER_NAME, "Norvelta Beispielbetrieb"),
  betreiberAnschrift: wert(
    process.env.NORVELTA_BETREIBER_ANSCHRIFT,
    "Musterstraße 1|12345 Beispielstadt|Deutschland",
  ).split("|"),
  tokenSalz: wert(process.env.NORVELTA_TOKEN_SALZ, "norvelta-salz-beispl"),
  kiSchluesselPrefix: wert(process.env.NORVELTA_KI_SCHLUESSEL_PREFIX, "sk-ant-"),
  kiKonsoleUrl: wert(process.env.NORVELTA_KI_KONSOLE_URL, "https://console.example.test"),
} as const;

export type Konfig = typeof konfig;

// The address goes into "mailto:" links: no display name, no blanks and no "?" or "&" that
// would add header fields to the mail.
const PLAIN_EMAIL = /^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+$/;

function istWebseiteUrl(text: string): boolean {
  if (text.endsWith("/")) return false;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return false;
  }
  return (
    (url.protocol === "https:" || url.protocol === "http:") &&
    url.hostname !== "" &&
    url.username === "" &&
    url.password === "" &&
    url.search === "" &&
    url.hash === "" &&
    !text.includes("?") &&
    !text.includes("#")
  );
}

/** German messages for every build value that the pages cannot use; empty when all are sound. */
export function konfigFehler(
  k: Pick<Konfig, "webseiteUrl" | "betreiberEmail" | "betreiberAnschrift">,
): string[] {
  const fehler: string[] = [];
  if (!istWebseiteUrl(k.webseiteUrl)) {
    fehler.push(
      `NORVELTA_WEBSEITE_URL muss eine absolute Adresse (http oder https) ohne abschließendes „/" sein, etwa „https://norvelta.example.org", ist aber „${k.webseiteUrl}".`,
    );
  }
  if (!PLAIN_EMAIL.test(k.betreiberEmail)) {
    fehler.push(
      `NORVELTA_BETREIBER_EMAIL muss eine schlichte E-Mail-Adresse sein, etwa „betreiber@norvelta.example.org", ist aber „${k.betreiberEmail}".`,
    );
  }
  const zeilen = k.betreiberAnschrift.map((z) => z.trim());
  if (zeilen.length !== 3 || zeilen.some((z) => z === "")) {
    fehler.push(
      `NORVELTA_BETREIBER_ANSCHRIFT braucht drei Zeilen, getrennt durch „|": Straße mit Hausnummer, PLZ mit Ort, Land; ist aber „${k.betreiberAnschrift.join("|")}".`,
    );
  }
  return fehler;
}

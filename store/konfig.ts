// Configuration values of the build. The web build inlines the environment variables
// (see next.config.ts); the defaults point at reserved example domains.

function wert(gesetzt: string | undefined, standard: string): string {
  return gesetzt && gesetzt.trim() ? gesetzt.trim() : standard;
}

export const konfig = {
  betreiberEmail: wert(process.env.NORVELTA_BETREIBER_EMAIL, "betreiber@norvelta.example.org"),
  webseiteUrl: wert(process.env.NORVELTA_WEBSEITE_URL, "https://norvelta.example.org").replace(
    /\/+$/,
    "",
  ),
  betreiberName: wert(process.env.NORVELTA_BETREIBER_NAME, "Norvelta Beispielbetrieb"),
  betreiberAnschrift: wert(
    process.env.NORVELTA_BETREIBER_ANSCHRIFT,
    "Musterstraße 1|12345 Beispielstadt",
  ).split("|"),
  tokenSalz: wert(process.env.NORVELTA_TOKEN_SALZ, "norvelta-salz-beispl"),
  kiSchluesselPrefix: wert(process.env.NORVELTA_KI_SCHLUESSEL_PREFIX, "sk-ant-"),
  kiKonsoleUrl: wert(process.env.NORVELTA_KI_KONSOLE_URL, "https://console.example.test"),
} as const;

import js from "@eslint/js";
import tseslint from "typescript-eslint";

// Module boundaries, each with the way to go instead.
const nurImStore = {
  name: "dexie",
  message: "Die Datenbank nur über store/ ansprechen (db, Hooks und Operationen von dort).",
};
const PDF_NUR_IN_DOCUMENTS = "PDF-Dokumente entstehen nur in documents/ (pdfAuftrag, pdfListe …).";
const nurInDocuments = [
  { name: "jspdf", message: PDF_NUR_IN_DOCUMENTS },
  { name: "jspdf-autotable", message: PDF_NUR_IN_DOCUMENTS },
];
// A dynamic import() passes no-restricted-imports; the PDF library is loaded exactly that way.
const keinPdfImport = {
  selector: "ImportExpression[source.value=/^jspdf/]",
  message: PDF_NUR_IN_DOCUMENTS,
};
const nurInAi = {
  name: "@anthropic-ai/sdk",
  message: "Der KI-Client wird nur in ai/ verwendet.",
};
const nurDbImStore = {
  name: "@/store/db",
  message:
    "Die Datenbank-Instanz bleibt in store/: dort eine benannte Lese- oder Schreibfunktion anlegen und diese verwenden.",
};
/** Only these top-level folders of the app, and the own folder through "./". */
function nurAus(ordner, message) {
  return { group: ["@/*", ...ordner.flatMap((o) => [`!@/${o}`, `!@/${o}/*`]), "../*"], message };
}
const keller = nurAus(
  ["basis"],
  "basis/ ist die unterste Ebene: reines TypeScript, das nichts aus der App importiert. Was mehr braucht, gehört nach store/ oder in ein Fachmodul.",
);
const OHNE_DB_UND_REACT =
  "basis/ bleibt ohne Datenbank und ohne React: Hooks und Abfragen gehören nach store/, Komponenten nach frame/ oder in ein Fachmodul.";
const ohneDbUndReact = ["dexie", "dexie-react-hooks", "react", "react-dom"].map((name) => ({
  name,
  message: OHNE_DB_UND_REACT,
}));
const erdgeschoss = nurAus(
  ["store", "basis"],
  "store/ ist das Erdgeschoss und importiert kein Modul darüber: Was der Store braucht, gehört nach store/ oder basis/, was ein Fachmodul braucht, nach oben.",
);
const gemeinsameUi = nurAus(
  ["frame", "store", "basis"],
  "frame/ hält nur gemeinsame UI-Bausteine und importiert kein Fachmodul: Was ein Fachmodul braucht, bekommt der Baustein als Eigenschaft; das App-Gerüst liegt in app/(app)/.",
);
// documents/ renders what the feature modules hand it: it may name their types (the evaluation
// report's type lives in analysis/), never call their code.
const dokumente = {
  ...nurAus(
    ["documents", "store", "basis"],
    "documents/ importiert kein Fachmodul darüber: Die Fachmodule übergeben ihre Daten, gemeinsame Helfer gehören nach basis/.",
  ),
  allowTypeImports: true,
};
const konten = nurAus(
  ["accounts", "store", "basis"],
  "accounts/ importiert kein Fachmodul darüber: Wer Konto und Cloud verbindet (etwa sync/), ruft accounts/ auf, nicht umgekehrt.",
);

// An autofocus must not take the focus from a field the user is typing in.
const keinAutoFocus = {
  selector: "JSXAttribute[name.name='autoFocus']",
  message:
    "useAutoFokus() aus frame/autoFokus.ts verwenden: es nimmt keinem Feld den Fokus, in dem schon getippt wird.",
};

// Messages and failures reach the user through one module, so that every failure text comes
// from the one table of error texts.
const keinAlert = {
  object: "window",
  property: "alert",
  message: "Meldungen über melden(text) oder meldeFehler(fehler) aus basis/meldung.ts zeigen.",
};

export default tseslint.config(
  {
    ignores: [
      "node_modules/**",
      ".next/**",
      ".next-export/**",
      ".next-export-test/**",
      "out/**",
      "build/**",
      "build-test/**",
      "next-env.d.ts",
      "test-results/**",
      "test/shell/**",
      "src/**",
    ],
  },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    languageOptions: {
      globals: {
        window: "readonly",
        document: "readonly",
        console: "readonly",
        process: "readonly",
        globalThis: "readonly",
        localStorage: "readonly",
        navigator: "readonly",
        URL: "readonly",
        Blob: "readonly",
      },
    },
    rules: {
      "no-restricted-imports": [
        "error",
        { paths: [nurImStore, nurDbImStore, ...nurInDocuments, nurInAi] },
      ],
      "no-restricted-syntax": ["error", keinPdfImport, keinAutoFocus],
      "no-restricted-properties": ["error", keinAlert],
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_" },
      ],
    },
  },
  {
    files: ["store/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        { paths: [...nurInDocuments, nurInAi], patterns: [erdgeschoss] },
      ],
    },
  },
  {
    files: ["basis/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        { paths: [...ohneDbUndReact, ...nurInDocuments, nurInAi], patterns: [keller] },
      ],
    },
  },
  {
    files: ["frame/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        { paths: [nurImStore, nurDbImStore, ...nurInDocuments, nurInAi], patterns: [gemeinsameUi] },
      ],
    },
  },
  {
    files: ["basis/meldung.ts"],
    rules: { "no-restricted-properties": "off" },
  },
  {
    files: ["documents/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        { paths: [nurImStore, nurDbImStore, nurInAi], patterns: [dokumente] },
      ],
      "no-restricted-syntax": ["error", keinAutoFocus],
    },
  },
  {
    files: ["accounts/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        { paths: [nurImStore, nurDbImStore, ...nurInDocuments, nurInAi], patterns: [konten] },
      ],
    },
  },
  {
    files: ["ai/**"],
    rules: {
      "no-restricted-imports": ["error", { paths: [nurImStore, nurDbImStore, ...nurInDocuments] }],
    },
  },
  {
    files: ["test/**", "bench/**", "tools/**"],
    rules: {
      "no-restricted-imports": "off",
      "no-restricted-syntax": "off",
      "no-restricted-properties": "off",
    },
  },
);

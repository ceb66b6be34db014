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
const erdgeschoss = {
  group: ["@/*", "!@/store", "!@/store/*", "!@/basis", "!@/basis/*", "../*"],
  message:
    "store/ ist das Erdgeschoss und importiert kein Modul darüber: Was der Store braucht, gehört nach store/, was ein Fachmodul braucht, nach oben.",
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
      "no-restricted-imports": ["error", { paths: [nurImStore, ...nurInDocuments, nurInAi] }],
      "no-restricted-syntax": ["error", keinPdfImport],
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
    files: ["documents/**"],
    rules: {
      "no-restricted-imports": ["error", { paths: [nurImStore, nurInAi] }],
      "no-restricted-syntax": "off",
    },
  },
  {
    files: ["ai/**"],
    rules: { "no-restricted-imports": ["error", { paths: [nurImStore, ...nurInDocuments] }] },
  },
  {
    files: ["test/**", "bench/**", "tools/**"],
    rules: { "no-restricted-imports": "off", "no-restricted-syntax": "off" },
  },
);

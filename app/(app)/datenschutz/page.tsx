import type { Metadata } from "next";
import { DatenschutzSeite } from "./DatenschutzSeite";

export const metadata: Metadata = { title: "Datenschutzerklärung – Norvelta" };

export default function Page() {
  return <DatenschutzSeite />;
}

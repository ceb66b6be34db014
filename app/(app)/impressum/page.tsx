import type { Metadata } from "next";
import { ImpressumSeite } from "./ImpressumSeite";

export const metadata: Metadata = { title: "Impressum – Norvelta" };

export default function Page() {
  return <ImpressumSeite />;
}

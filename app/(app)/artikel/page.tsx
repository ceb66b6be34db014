import { ArtikelSeite } from "./ArtikelSeite";

export default function Page() {
  return <ArtikelSeite />;
}

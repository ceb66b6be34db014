import { EinkaufSeite } from "./EinkaufSeite";

export default function Page() {
  return <EinkaufSeite />;
}

import { EinstellungenSeite } from "./EinstellungenSeite";

export default function Page() {
  return <EinstellungenSeite />;
}

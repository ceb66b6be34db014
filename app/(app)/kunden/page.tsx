import { KundenSeite } from "./KundenSeite";

export default function Page() {
  return <KundenSeite />;
}

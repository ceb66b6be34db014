import { LieferantenSeite } from "./LieferantenSeite";

export default function Page() {
  return <LieferantenSeite />;
}

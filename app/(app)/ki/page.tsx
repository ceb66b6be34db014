import { KiSeite } from "./KiSeite";

export default function Page() {
  return <KiSeite />;
}

import { AuswertungSeite } from "./AuswertungSeite";

export default function Page() {
  return <AuswertungSeite />;
}

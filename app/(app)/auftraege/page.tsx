import { AuftraegeSeite } from "./AuftraegeSeite";

export default function Page() {
  return <AuftraegeSeite />;
}

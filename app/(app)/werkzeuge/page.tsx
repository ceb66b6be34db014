import { WerkzeugeSeite } from "./WerkzeugeSeite";

export default function Page() {
  return <WerkzeugeSeite />;
}

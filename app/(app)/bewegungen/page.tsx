import { BewegungenSeite } from "./BewegungenSeite";

export default function Page() {
  return <BewegungenSeite />;
}

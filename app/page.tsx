import { Startseite } from "./Startseite";

export default function Page() {
  return <Startseite />;
}

import { RegistrierenSeite } from "./RegistrierenSeite";

export default function Page() {
  return <RegistrierenSeite />;
}

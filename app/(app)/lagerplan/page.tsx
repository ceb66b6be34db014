import { LagerplanSeite } from "./LagerplanSeite";

export default function Page() {
  return <LagerplanSeite />;
}

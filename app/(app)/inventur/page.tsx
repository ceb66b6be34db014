import { InventurSeite } from "./InventurSeite";

export default function Page() {
  return <InventurSeite />;
}

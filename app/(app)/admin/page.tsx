import { AdminSeite } from "./AdminSeite";

export default function Page() {
  return <AdminSeite />;
}

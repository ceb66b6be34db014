import { DashboardSeite } from "./DashboardSeite";

export default function Page() {
  return <DashboardSeite />;
}

import { DemoSeite } from "./DemoSeite";

export default function Page() {
  return <DemoSeite />;
}

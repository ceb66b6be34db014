import type { ReactNode } from "react";
import { AppRahmen } from "./AppRahmen";

export default function AppLayout({ children }: { children: ReactNode }) {
  return <AppRahmen>{children}</AppRahmen>;
}

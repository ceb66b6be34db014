import type { ReactNode } from "react";
import { AppRahmen } from "@/frame/AppRahmen";

export default function AppLayout({ children }: { children: ReactNode }) {
  return <AppRahmen>{children}</AppRahmen>;
}

// Entries of the working-page navigation, in their fixed order.
import {
  ArrowLeftRight,
  ChartColumn,
  ClipboardList,
  FileText,
  LayoutDashboard,
  LayoutGrid,
  Package,
  Settings,
  ShieldCheck,
  ShoppingCart,
  Sparkles,
  Truck,
  Users,
  Wrench,
  type LucideIcon,
} from "lucide-react";
import { modulAktiv } from "./module";

export interface NavEintrag {
  pfad: string;
  label: string;
  icon: LucideIcon;
}

/** The path without its slash is the module key that must be on for the entry to show. */
export const navEintraege: readonly NavEintrag[] = [
  { pfad: "/dashboard", label: "Dashboard", icon: LayoutDashboard },
  { pfad: "/artikel", label: "Artikel", icon: Package },
  { pfad: "/auftraege", label: "Aufträge", icon: FileText },
  { pfad: "/kunden", label: "Kunden", icon: Users },
  { pfad: "/auswertung", label: "Auswertung", icon: ChartColumn },
  { pfad: "/inventur", label: "Inventur", icon: ClipboardList },
  { pfad: "/einkauf", label: "Einkauf", icon: ShoppingCart },
  { pfad: "/lieferanten", label: "Lieferanten", icon: Truck },
  { pfad: "/werkzeuge", label: "Werkzeuge", icon: Wrench },
  { pfad: "/lagerplan", label: "Lagerplan", icon: LayoutGrid },
  { pfad: "/bewegungen", label: "Bewegungen", icon: ArrowLeftRight },
  { pfad: "/ki", label: "KI-Team", icon: Sparkles },
  { pfad: "/einstellungen", label: "Einstellungen", icon: Settings },
];

/** Belongs to no module; only the operator sees it, always last. */
export const betreiberEintrag: NavEintrag = {
  pfad: "/admin",
  label: "Betreiber",
  icon: ShieldCheck,
};

/** `aus` undefined (switches not read yet) shows every entry. */
export function sichtbareEintraege(
  aus: readonly unknown[] | undefined,
  betreiber: boolean,
): NavEintrag[] {
  const liste = navEintraege.filter((e) => modulAktiv(e.pfad.slice(1), aus ?? []));
  return betreiber ? [...liste, betreiberEintrag] : liste;
}

export function eintragAktiv(pfad: string, eintrag: NavEintrag): boolean {
  return pfad.startsWith(eintrag.pfad);
}

export const OFFENE_PFADE = ["/impressum", "/datenschutz"] as const;

export function istOffenerPfad(pfad: string): boolean {
  return OFFENE_PFADE.some((p) => pfad.startsWith(p));
}

export const ANMELDE_ZIEL = "/registrieren?modus=anmelden";

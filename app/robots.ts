import type { MetadataRoute } from "next";
import { konfig } from "@/basis/konfig";
import { robotsDaten } from "./seitenDateien";

export const dynamic = "force-static";

export default function robots(): MetadataRoute.Robots {
  return robotsDaten(konfig.webseiteUrl);
}

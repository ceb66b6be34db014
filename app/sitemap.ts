import type { MetadataRoute } from "next";
import { konfig } from "@/basis/konfig";
import { sitemapDaten } from "./seitenDateien";

export const dynamic = "force-static";

export default function sitemap(): MetadataRoute.Sitemap {
  return sitemapDaten(konfig.webseiteUrl);
}

import type { MetadataRoute } from "next";
import { manifestDaten } from "./seitenDateien";

export const dynamic = "force-static";

export default function manifest(): MetadataRoute.Manifest {
  return manifestDaten();
}

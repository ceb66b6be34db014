// Where the corrections booked for a running count are noted, and their removal with the data
// they were booked on.
import { META_INVENTUR_KORREKTUREN } from "@/basis/kennungen";
import type { NorveltaDB } from "./db";

// The corrections booked so far for the running count, kept in the data set beside the bookings
// themselves: a finish that fails part-way leaves them for the next, which finds those articles
// without difference and must still name their corrections. Each booked batch adds one small
// meta record under the prefix, the count's start and a running number, so a batch never
// rewrites what the batches before noted.
export function korrekturenPraefix(startedAt: string): string {
  return `${META_INVENTUR_KORREKTUREN}${startedAt}#`;
}

/**
 * Forgets the noted corrections of every count. Called inside the transaction that replaces or
 * clears the bookings they describe (it must hold `meta`): notes that outlive their bookings
 * would be counted again by the next finish.
 */
export function korrekturNotizenLoeschen(d: NorveltaDB): Promise<number> {
  return d.meta.where("key").startsWith(META_INVENTUR_KORREKTUREN).delete();
}

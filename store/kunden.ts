// Customers as the pages read them live, and their plain edits. Orders refer to customers by
// name only, so deleting a customer leaves every order as it is.
import { useLiveQuery } from "dexie-react-hooks";
import { db, ohneAbfrageCache } from "./db";
import { nachNameSortieren } from "./sortierung";
import type { Kunde } from "@/basis/typen";

export type KundenFelder = Pick<
  Kunde,
  "name" | "ansprechpartner" | "telefon" | "email" | "adresse" | "notiz"
>;

/** All customers in key order; `undefined` while loading. */
export function useKunden(): Kunde[] | undefined {
  return useLiveQuery(() => ohneAbfrageCache(db.kunden, () => db.kunden.toArray()), []);
}

/** By name in the order of the database's name index, equal names by key. */
export function kundenSortieren(kunden: readonly Kunde[]): Kunde[] {
  return nachNameSortieren(kunden);
}

/** Adds a customer (`id` undefined) or writes the six fields of an existing one. */
export async function kundeSpeichern(id: number | undefined, felder: KundenFelder): Promise<void> {
  if (id === undefined) await db.kunden.add({ ...felder, createdAt: new Date() });
  else await db.kunden.update(id, felder);
}

export async function kundeLoeschen(id: number): Promise<void> {
  await db.kunden.delete(id);
}

// Customers as the pages read them live, and their plain edits. Orders refer to customers by
// name only, so deleting a customer leaves every order as it is.
import { useLiveQuery } from "dexie-react-hooks";
import { db } from "./db";
import type { Kunde } from "./typen";

export type KundenFelder = Pick<
  Kunde,
  "name" | "ansprechpartner" | "telefon" | "email" | "adresse" | "notiz"
>;

/** All customers in key order; `undefined` while loading. */
export function useKunden(): Kunde[] | undefined {
  return useLiveQuery(() => db.kunden.toArray(), []);
}

/**
 * By name in UTF-16 code unit order, as the database's name index orders them (capitals before
 * small letters, umlauts after every plain letter), equal names by key. Never `localeCompare`.
 */
export function kundenSortieren(kunden: readonly Kunde[]): Kunde[] {
  return [...kunden].sort((a, b) => {
    const x = a.name ?? "";
    const y = b.name ?? "";
    return x < y ? -1 : x > y ? 1 : a.id - b.id;
  });
}

/** Adds a customer (`id` undefined) or writes the six fields of an existing one. */
export async function kundeSpeichern(id: number | undefined, felder: KundenFelder): Promise<void> {
  if (id === undefined) await db.kunden.add({ ...felder, createdAt: new Date() });
  else await db.kunden.update(id, felder);
}

export async function kundeLoeschen(id: number): Promise<void> {
  await db.kunden.delete(id);
}

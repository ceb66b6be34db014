// The order of the database's name indexes, applied in memory.

/**
 * By name in UTF-16 code unit order, as a name index orders them (capitals before small letters,
 * umlauts after every plain letter), equal names by key. Never `localeCompare`. Sorting here
 * rather than walking the index keeps records whose name is no valid key; a missing name sorts
 * as the empty text.
 */
export function nachNameSortieren<T extends { id: number; name?: unknown }>(
  liste: readonly T[],
): T[] {
  return [...liste].sort((a, b) => {
    const x = String(a.name ?? "");
    const y = String(b.name ?? "");
    return x < y ? -1 : x > y ? 1 : a.id - b.id;
  });
}

// The records of a backup file as the desktop roads write them: a stock article and a goods-in
// movement with every field a backup of this program carries.

export function sicherungsArtikel(id: number, artikelnummer: string, name: string, t: string) {
  return {
    id,
    artikelnummer,
    name,
    sectionId: 1,
    menge: 5,
    einheit: "Stück",
    mindestbestand: null,
    lagerort: "",
    ekPreis: 2,
    vkPreis: null,
    lieferant: "",
    gewicht: null,
    masse: "",
    notiz: "",
    preisHistorie: [],
    createdAt: t,
    updatedAt: t,
  };
}

export function sicherungsZugang(id: number, articleId: number, label: string, t: string) {
  return {
    id,
    articleId,
    label,
    einheit: "Stück",
    delta: 1,
    neuerBestand: 5,
    typ: "zugang",
    notiz: "",
    von: "",
    createdAt: t,
  };
}

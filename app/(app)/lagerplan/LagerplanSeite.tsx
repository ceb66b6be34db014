"use client";
import { Boxes, DoorOpen, LayoutGrid, Plus, RotateCcw, Wand } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { melden } from "@/basis/meldung";
import { regalNutzung } from "@/plan/ansicht";
import { leererPlan, planParsen, type Lagerplan } from "@/plan/lagerplan";
import { laufwegAus, sucheImPlan } from "@/plan/laufweg";
import {
  elementEntfernen,
  elementVerschieben,
  groesseAendern,
  regalHinzufuegen,
  regaleAusLagerortenPlatzieren,
  regalUmbenennen,
  sektionenAnordnen,
  torPlatzieren,
  type PlanElement,
} from "@/plan/platzierung";
import { planSchreiber, type PlanSchreiber } from "@/plan/planSchreiber";
import { useArtikelListe, useSektionen } from "@/store/artikel";
import { useBewegungenAb } from "@/store/bewegungsfenster";
import { lagerplanErsetzen, planTextLesen } from "@/store/lagerplan";
import type { ArtikelEintrag, Bewegung, Sektion } from "@/basis/typen";
import { AnalyseKarte } from "./AnalyseKarte";
import { AuswahlPanels } from "./AuswahlPanels";
import { Editor2D } from "./Editor2D";
import { Halle3D } from "./Halle3D";
import { useRegalZahlen, useRegalZuordnung } from "./planDaten";
import { SuchKarte } from "./SuchKarte";

/** The analysis counts withdrawals of 60 days; movements are held from this far before mounting. */
const FENSTER_MS = 60 * 86_400_000;

const KEINE_NEUEN_ORTE =
  'Keine neuen Lagerorte gefunden. Tragen Sie bei Ihren Artikeln Lagerorte ein (z. B. "Regal A2") – daraus entstehen hier die Regale.';

/** The stored plan text, read once on mounting. */
function useGelesenerPlan(): { text: string | null } | undefined {
  const [gelesen, setGelesen] = useState<{ text: string | null } | undefined>(undefined);
  const [fehler, setFehler] = useState<{ e: unknown } | undefined>(undefined);
  useEffect(() => {
    let aktiv = true;
    planTextLesen().then(
      (text) => aktiv && setGelesen({ text }),
      (e: unknown) => aktiv && setFehler({ e }),
    );
    return () => {
      aktiv = false;
    };
  }, []);
  if (fehler) throw fehler.e;
  return gelesen;
}

export function LagerplanSeite() {
  const sektionen = useSektionen();
  const artikel = useArtikelListe();
  const [beginn] = useState(() => new Date(Date.now() - FENSTER_MS));
  const bewegungen = useBewegungenAb(beginn);
  const gelesen = useGelesenerPlan();
  // The heading stands at once; the workplace follows when everything it shows has been read.
  return (
    <div className="space-y-5">
      <header className="space-y-1">
        <h1 className="flex items-center gap-2 text-2xl font-bold">
          <LayoutGrid size={22} className="text-acc" aria-hidden />
          Lagerplan
        </h1>
        <p className="text-sm text-mut">
          Ihr Digitaler Zwilling: Zonen, Regale und Tor platzieren – Norvelta misst die Laufwege aus
          Ihren echten Entnahmen.
        </p>
      </header>
      {sektionen && artikel && bewegungen && gelesen && (
        <PlanArbeitsplatz
          sektionen={sektionen}
          artikel={artikel}
          bewegungen={bewegungen}
          gelesen={gelesen.text}
        />
      )}
    </div>
  );
}

function PlanArbeitsplatz({
  sektionen,
  artikel,
  bewegungen,
  gelesen,
}: {
  sektionen: Sektion[];
  artikel: ArtikelEintrag[];
  bewegungen: Bewegung[];
  gelesen: string | null;
}) {
  const [plan, setPlan] = useState<Lagerplan>(() => planParsen(gelesen));
  const [auswahl, setAuswahl] = useState<PlanElement | null>(null);
  const [ansicht, setAnsicht] = useState<"3d" | "2d">(() =>
    plan.regale.length > 0 && plan.tor ? "3d" : "2d",
  );
  const [suche, setSuche] = useState("");
  // Changes are made on the newest plan, also between a change and the rendering it causes.
  const planRef = useRef(plan);
  const zugGueltig = useRef(false);
  const schreiberRef = useRef<PlanSchreiber | null>(null);
  if (!schreiberRef.current) {
    schreiberRef.current = planSchreiber({ ersetzen: lagerplanErsetzen }, gelesen, {
      melden,
      neuGeladen: (neu) => {
        planRef.current = neu;
        zugGueltig.current = false;
        setPlan(neu);
        setAuswahl(null);
      },
    });
  }
  const schreiber = schreiberRef.current;

  function zeigen(neu: Lagerplan) {
    planRef.current = neu;
    setPlan(neu);
  }

  function aendern(neu: Lagerplan) {
    zeigen(neu);
    void schreiber.schreiben(neu);
  }

  const jeName = useRegalZuordnung(artikel, plan.regale);
  const zahlen = useRegalZahlen(plan.regale, artikel, bewegungen, jeName);
  const analyse = useMemo(() => laufwegAus(plan, zahlen), [plan, zahlen]);
  const treffer = useMemo(() => sucheImPlan(suche, plan, artikel), [suche, plan, artikel]);
  const nutzung = useMemo(() => regalNutzung(analyse?.stats ?? null), [analyse]);

  function regaleAusLagerorten() {
    const neu = regaleAusLagerortenPlatzieren(planRef.current, artikel);
    if (!neu) melden(KEINE_NEUEN_ORTE);
    else aendern(neu);
  }

  function regalAnlegen() {
    const antwort = window.prompt('Name des Regals (z. B. "Regal A2"):');
    const name = antwort?.trim();
    if (!name) return;
    aendern(regalHinzufuegen(planRef.current, name));
  }

  function leeren() {
    if (!window.confirm("Kompletten Lagerplan leeren? (Artikel und Daten bleiben unberührt)"))
      return;
    aendern(leererPlan());
    setAuswahl(null);
  }

  function umbenennen(id: string) {
    const regal = planRef.current.regale.find((r) => r.id === id);
    if (!regal) return;
    const antwort = window.prompt(
      'Neuer Name (muss im Lagerort der Artikel vorkommen, z. B. "Regal A2"):',
      regal.name,
    );
    const name = antwort?.trim();
    if (!name) return;
    aendern(regalUmbenennen(planRef.current, id, name));
  }

  function entfernen(element: PlanElement) {
    aendern(elementEntfernen(planRef.current, element));
    setAuswahl(null);
  }

  function groesse(element: PlanElement, breite: number, hoehe: number) {
    aendern(groesseAendern(planRef.current, element, breite, hoehe));
  }

  const zug = {
    beginnen(element: PlanElement) {
      zugGueltig.current = true;
      setAuswahl(element);
    },
    verschieben(element: PlanElement, x: number, y: number): boolean {
      if (!zugGueltig.current) return false;
      const neu = elementVerschieben(planRef.current, element, x, y);
      if (neu === planRef.current) return false;
      zeigen(neu);
      return true;
    },
    beenden(bewegt: boolean) {
      // A drag that outlived a reload of the plan writes nothing.
      if (zugGueltig.current && bewegt) void schreiber.schreiben(planRef.current);
      zugGueltig.current = false;
    },
  };

  const ausgewaehltesRegal = auswahl?.art === "regal" ? auswahl.id : null;

  return (
    <div className="space-y-5">
      <div className="flex flex-wrap items-center gap-2">
        <div className="flex gap-1 rounded-lg border border-line bg-bg2 p-1">
          <button
            type="button"
            className={`btn border-0 ${ansicht === "3d" ? "btn-acc" : "bg-transparent"}`}
            title="Die Halle räumlich ansehen"
            aria-pressed={ansicht === "3d"}
            onClick={() => setAnsicht("3d")}
          >
            <Boxes size={16} aria-hidden />
            3D-Halle
          </button>
          <button
            type="button"
            className={`btn border-0 ${ansicht === "2d" ? "btn-acc" : "bg-transparent"}`}
            title="Plan bearbeiten (verschieben, Größe, hinzufügen)"
            aria-pressed={ansicht === "2d"}
            onClick={() => setAnsicht("2d")}
          >
            <LayoutGrid size={16} aria-hidden />
            2D bearbeiten
          </button>
        </div>
        <div className="flex flex-wrap gap-2">
          <button
            type="button"
            className="btn"
            title="Für jeden vorhandenen Lagerort ein Regal anlegen"
            onClick={regaleAusLagerorten}
          >
            <Wand size={16} aria-hidden />
            Regale aus Lagerorten
          </button>
          <button type="button" className="btn" onClick={regalAnlegen}>
            <Plus size={16} aria-hidden />
            Regal
          </button>
          {!plan.tor && (
            <button
              type="button"
              className="btn btn-acc"
              title="Das Tor ist Start und Ziel jedes Laufwegs"
              onClick={() => aendern(torPlatzieren(planRef.current))}
            >
              <DoorOpen size={16} aria-hidden />
              Tor platzieren
            </button>
          )}
          <button
            type="button"
            className="btn"
            title="Alle Sektionen automatisch anordnen"
            onClick={() => aendern(sektionenAnordnen(planRef.current, sektionen))}
          >
            <Wand size={16} aria-hidden />
            Sektionen anordnen
          </button>
          <button type="button" className="btn" onClick={leeren}>
            <RotateCcw size={16} aria-hidden />
            Leeren
          </button>
        </div>
      </div>

      {plan.regale.length > 0 && <SuchKarte suche={suche} setSuche={setSuche} treffer={treffer} />}

      {ansicht === "2d" ? (
        <Editor2D
          plan={plan}
          sektionen={sektionen}
          artikel={artikel}
          jeName={jeName}
          nutzung={nutzung}
          treffer={treffer}
          auswahl={auswahl}
          onAuswahl={setAuswahl}
          zug={zug}
        />
      ) : (
        <div className="card overflow-hidden p-3">
          <Halle3D
            plan={plan}
            sektionen={sektionen}
            artikel={artikel}
            nutzung={nutzung}
            treffer={treffer}
            ausgewaehlt={ausgewaehltesRegal}
            zuordnung={jeName}
            onRegalKlick={(id) => setAuswahl({ art: "regal", id })}
          />
        </div>
      )}

      <AuswahlPanels
        plan={plan}
        auswahl={auswahl}
        sektionen={sektionen}
        artikel={artikel}
        jeName={jeName}
        onGroesse={groesse}
        onUmbenennen={umbenennen}
        onEntfernen={entfernen}
      />

      <AnalyseKarte analyse={analyse} plan={plan} />
    </div>
  );
}

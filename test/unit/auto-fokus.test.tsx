// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The module keeps the time of the page's last input; each test starts with a fresh page.
async function frisch() {
  vi.resetModules();
  document.body.innerHTML = "";
  delete document.documentElement.dataset.bereit;
  return {
    fokus: await import("@/frame/autoFokus"),
    bereit: await import("@/frame/bereit"),
    react: await import("react"),
    client: await import("react-dom/client"),
    server: await import("react-dom/server"),
  };
}

/** As a keyboard does: through the element's own value setter, which React's tracking sees. */
function tippen(feld: HTMLInputElement | HTMLTextAreaElement, text: string) {
  feld.focus();
  const setzen = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(feld), "value")!.set!;
  setzen.call(feld, feld.value + text);
  feld.dispatchEvent(new Event("input", { bubbles: true }));
}

const $ = <T extends Element = HTMLInputElement>(sel: string) => document.querySelector<T>(sel)!;

interface Lage {
  fall: string;
  html: string;
  /** Done before the target appeared. */
  vorher?: () => void;
  /** Done after it appeared, before its autofocus acts. */
  tun: () => void;
  darf: boolean;
}

describe("darfFokussieren", () => {
  // Each row: a page, what the user did on it, and whether the autofocus of #ziel may act.
  it.each<Lage>([
    {
      fall: "nothing focused, nothing typed",
      html: `<input id="ziel"><input id="andere">`,
      tun: () => undefined,
      darf: true,
    },
    {
      fall: "the target itself has the focus",
      html: `<input id="ziel">`,
      tun: () => $("#ziel").focus(),
      darf: true,
    },
    {
      fall: "another field has the focus",
      html: `<input id="ziel"><input id="andere" type="password">`,
      tun: () => $("#andere").focus(),
      darf: false,
    },
    {
      fall: "a text area has the focus",
      html: `<input id="ziel"><textarea id="andere"></textarea>`,
      tun: () => $("#andere").focus(),
      darf: false,
    },
    {
      fall: "a choice list has the focus",
      html: `<input id="ziel"><select id="andere"><option>Stück</option></select>`,
      tun: () => $<HTMLElement>("#andere").focus(),
      darf: false,
    },
    {
      fall: "an editable box has the focus",
      html: `<input id="ziel"><div id="andere" contenteditable="true" tabindex="0"></div>`,
      tun: () => $<HTMLElement>("#andere").focus(),
      darf: false,
    },
    {
      fall: "the button that opened it has the focus",
      html: `<button id="knopf">Neu</button><input id="ziel">`,
      tun: () => $<HTMLElement>("#knopf").focus(),
      darf: true,
    },
    {
      fall: "a check box has the focus",
      html: `<input id="ziel"><input id="andere" type="checkbox">`,
      tun: () => $("#andere").focus(),
      darf: true,
    },
    {
      // Enter in the search field opens the booking dialog over it: typing belongs there now.
      fall: "a field behind the modal dialog of the target has the focus",
      html: `<input id="andere"><div role="dialog" aria-modal="true"><input id="ziel"></div>`,
      vorher: () => tippen($("#andere"), "4711"),
      tun: () => undefined,
      darf: true,
    },
    {
      fall: "another field in the same dialog has the focus",
      html: `<div role="dialog" aria-modal="true"><input id="ziel"><input id="andere"></div>`,
      tun: () => $("#andere").focus(),
      darf: false,
    },
    {
      fall: "typed after it appeared, then left the field",
      html: `<input id="ziel"><input id="andere">`,
      tun: () => {
        tippen($("#andere"), "Schraube");
        $("#andere").blur();
      },
      darf: false,
    },
  ])("$fall: $darf", async ({ html, vorher, tun, darf }) => {
    const { fokus } = await frisch();
    document.body.innerHTML = html;
    vorher?.();
    const seit = performance.now();
    tun();
    const ziel = $<HTMLElement>("#ziel");
    expect(fokus.darfFokussieren(ziel, seit)).toBe(darf);
    const bisher = document.activeElement;
    fokus.sanftFokussieren(ziel, seit);
    expect(document.activeElement).toBe(darf ? ziel : bisher);
  });

  it("counts only typing after the target appeared, and for a hydrating page text it did not send", async () => {
    const { fokus } = await frisch();
    document.body.innerHTML = `<input id="ziel"><input id="andere" value="">`;
    tippen($("#andere"), "früher");
    $("#andere").blur();
    // A dialog that opens later still takes the focus.
    expect(fokus.darfFokussieren($("#ziel"), performance.now() + 1)).toBe(true);

    const { fokus: neu } = await frisch();
    document.body.innerHTML = `<input id="ziel" value=""><input id="andere" value="">`;
    // Typed before the scripts ran: no event was seen, the field differs from what was sent.
    $("#andere").value = "vorab";
    expect(neu.darfFokussieren($("#ziel"), 0)).toBe(false);
    $("#andere").value = "";
    expect(neu.darfFokussieren($("#ziel"), 0)).toBe(true);
  });
});

describe("a page typed into before it is hydrated", () => {
  async function seiteMitFormular() {
    const m = await frisch();
    const { useState, useLayoutEffect, createElement: h } = m.react;
    function Formular() {
      const [email, setEmail] = useState("");
      const [passwort, setPasswort] = useState("");
      const emailFokus = m.fokus.useAutoFokus<HTMLInputElement>();
      useLayoutEffect(
        () =>
          m.fokus.vorabEingabenUebernehmen(document, {
            email: setEmail,
            passwort: setPasswort,
          }),
        [],
      );
      return h(
        "form",
        null,
        h("input", {
          id: "email",
          value: email,
          ref: emailFokus,
          onChange: (e: { target: HTMLInputElement }) => setEmail(e.target.value),
        }),
        h("input", {
          id: "passwort",
          type: "password",
          value: passwort,
          onChange: (e: { target: HTMLInputElement }) => setPasswort(e.target.value),
        }),
        h("output", null, `${email}|${passwort}`),
      );
    }
    function Seite() {
      return h(m.react.Fragment, null, h(Formular), h(m.bereit.BereitMarke));
    }
    const wurzel = document.createElement("div");
    document.body.appendChild(wurzel);
    wurzel.innerHTML = m.server.renderToString(h(Seite));
    document.documentElement.dataset.bereit = "nein";
    const hydrieren = async () => {
      await m.react.act(async () => {
        m.client.hydrateRoot(wurzel, h(Seite));
      });
    };
    return { hydrieren, act: m.react.act };
  }

  it.each([
    {
      fall: "nothing typed: the e-mail field gets the focus",
      vorher: () => undefined,
      fokus: "email",
      stand: "|",
    },
    {
      fall: "mid-password: the focus and both texts stay",
      vorher: () => {
        tippen($("#email"), "holm@beispiel.example");
        tippen($("#passwort"), "geh");
      },
      fokus: "passwort",
      stand: "holm@beispiel.example|geh",
    },
    {
      fall: "typed and left the field: no focus is given, the text stays",
      vorher: () => {
        tippen($("#email"), "holm@beispiel.example");
        $("#email").blur();
      },
      fokus: null,
      stand: "holm@beispiel.example|",
    },
  ])("$fall", async ({ vorher, fokus, stand }) => {
    const { hydrieren, act } = await seiteMitFormular();
    expect(document.documentElement.dataset.bereit).toBe("nein");
    vorher();
    await hydrieren();
    expect(document.documentElement.dataset.bereit).toBe("ja");
    expect(document.activeElement?.id || null).toBe(fokus);
    expect($("output").textContent).toBe(stand);

    // Typing on after hydration goes on from what was there, through the page's state.
    await act(async () => tippen($("#passwort"), "eim123"));
    expect($("output").textContent).toBe(stand + "eim123");
    expect($("#email").value).toBe(stand.split("|")[0]);
  });
});

describe("data-bereit", () => {
  it("stays nein while a part of the page holds it, and turns ja when it lets go", async () => {
    const m = await frisch();
    const { createElement: h, useState } = m.react;
    let freigeben: () => void = () => undefined;
    function Wache() {
      const [offen, setOffen] = useState(false);
      freigeben = () => setOffen(true);
      m.bereit.useBereitHalten(!offen);
      return offen ? h("p", null, "Inhalt") : null;
    }
    const wurzel = document.createElement("div");
    document.body.appendChild(wurzel);
    await m.react.act(async () => {
      m.client
        .createRoot(wurzel)
        .render(h(m.react.Fragment, null, h(Wache), h(m.bereit.BereitMarke)));
    });
    expect(document.documentElement.dataset.bereit).toBe("nein");
    await m.react.act(async () => freigeben());
    expect(wurzel.textContent).toBe("Inhalt");
    expect(document.documentElement.dataset.bereit).toBe("ja");
  });
});

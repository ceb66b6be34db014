"use client";
import { Moon, Sun } from "lucide-react";
import { useEffect, useState } from "react";
import { aktuellesTheme, themeSetzen, THEME_EVENT, type Theme } from "./theme";

export function ThemeUmschalter({ kompakt = false }: { kompakt?: boolean }) {
  // Starts dark so the prerendered markup matches; the real theme is read on mount.
  const [theme, setTheme] = useState<Theme>("dark");

  useEffect(() => {
    const lesen = () => setTheme(aktuellesTheme());
    lesen();
    window.addEventListener(THEME_EVENT, lesen);
    return () => window.removeEventListener(THEME_EVENT, lesen);
  }, []);

  if (kompakt) {
    const hell = theme === "light";
    return (
      <button
        type="button"
        className="btn-icon"
        title={hell ? "Zum dunklen Modus wechseln" : "Zum hellen Modus wechseln"}
        aria-label={hell ? "Zum dunklen Modus wechseln" : "Zum hellen Modus wechseln"}
        onClick={() => themeSetzen(hell ? "dark" : "light")}
      >
        {hell ? <Moon size={14} /> : <Sun size={14} />}
      </button>
    );
  }

  return (
    <div className="flex gap-2">
      <button
        type="button"
        className={theme === "light" ? "btn btn-acc" : "btn"}
        onClick={() => themeSetzen("light")}
      >
        <Sun size={15} />
        Hell
      </button>
      <button
        type="button"
        className={theme === "dark" ? "btn btn-acc" : "btn"}
        onClick={() => themeSetzen("dark")}
      >
        <Moon size={15} />
        Dunkel
      </button>
    </div>
  );
}

// Runs inside a page of the program (Chromium or the desktop program): fills the demo database
// with the dashboard's large data set and its customers.
import { fuellen } from "./dashboard-bestand";

Object.assign(window, { benchLangeJobs: { fuellen } });

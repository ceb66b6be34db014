// Bundled into a served page so a browser test switches modules through the real store code.
import { modulSchalten } from "@/store/module";

Object.assign(window, { modulSchalten });

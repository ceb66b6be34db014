// Bundled into a served page so a browser test switches modules through the real switch code.
import { modulSchalten } from "@/frame/module";

Object.assign(window, { modulSchalten });

// Prints the text of every page of a PDF as a browser's pdf.js finds and
// copies it: the text items of each page in order, a line ended where
// pdf.js ends one.
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";
import { readFileSync } from "node:fs";

const data = new Uint8Array(readFileSync(process.argv[2]));
const pdf = await getDocument({ data, verbosity: 0, useSystemFonts: false }).promise;
let out = "";
for (let n = 1; n <= pdf.numPages; ++n) {
  const page = await pdf.getPage(n);
  const content = await page.getTextContent();
  for (const item of content.items) {
    out += item.str ?? "";
    if (item.hasEOL) out += "\n";
  }
  out += "\n";
}
process.stdout.write(out);

// Drives `kelvara-cli mcp` with the official MCP TypeScript SDK client as an
// assistant that tries to leave the server's folder: a link inside whose
// target outside does not exist yet, a path holding a NUL character, and a
// pipe where a file to read should be. None of them may create, replace or
// read a file outside, and none may hang the server.
// Usage: node confinement.mjs <path of kelvara-cli>
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import process from "node:process";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const cli = process.argv[2];
assert.ok(cli && fs.existsSync(cli), `kelvara-cli not found: ${cli}`);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kelvara-mcp-confined-"));

function folder(name) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// What a failed reply says: the error of a tool, the text of a command.
const said = (r) => r.error ?? r.text;

async function reply(client, name, args) {
  const result = await client.callTool({ name, arguments: args }, undefined, { timeout: 30000 });
  assert.equal(result.content[0].type, "text");
  return JSON.parse(result.content[0].text);
}

async function main() {
  const work = folder("work");
  const outside = folder("outside");
  const transport = new StdioClientTransport({
    command: cli,
    args: ["mcp"],
    cwd: work,
    env: {
      ...process.env,
      KELVARA_MCP_HEADLESS: "1",
      KELVARA_SETTINGS_DIR: folder("settings"),
      APPDATA: folder("appdata"),
    },
    stderr: "inherit",
  });
  const client = new Client({ name: "kelvara-sdk-confined", version: "1.0.0" }, { capabilities: {} });
  await client.connect(transport);
  await reply(client, "kelvara_project", { action: "new", units: "SI" });

  // A dangling link inside that leads out.
  fs.symlinkSync(path.join(outside, "t.json"), path.join(work, "dang.json"));
  const exported = await reply(client, "kelvara_export", { path: "dang.json" });
  assert.equal(exported.ok, false, JSON.stringify(exported));
  assert.match(said(exported), /is outside the folders this MCP server may use/);
  fs.symlinkSync(path.join(outside, "t.kelv"), path.join(work, "dang.kelv"));
  const saved = await reply(client, "kelvara_project", { action: "save", path: "dang.kelv" });
  assert.equal(saved.ok, false, JSON.stringify(saved));
  assert.deepEqual(fs.readdirSync(outside), []);

  // A NUL in a path: the system would take "abc" alone.
  const nul = await reply(client, "kelvara_command", { command: 'inputtext "abc\u0000def.txt"' });
  assert.equal(nul.ok, false, JSON.stringify(nul));
  assert.match(said(nul), /contains a NUL character/);
  assert.ok(!fs.existsSync(path.join(work, "abc")));

  // A pipe to read from answers at once, and the server goes on serving.
  execFileSync("mkfifo", [path.join(work, "fifo.lrfdc")]);
  const loaded = await reply(client, "kelvara_command", { command: "combos load fifo.lrfdc" });
  assert.equal(loaded.ok, false, JSON.stringify(loaded));
  assert.match(said(loaded), /not an ordinary file/);
  const written = await reply(client, "kelvara_command", { command: "inputtext fifo.lrfdc" });
  assert.equal(written.ok, false, JSON.stringify(written));
  assert.ok(fs.statSync(path.join(work, "fifo.lrfdc")).isFIFO());
  const status = await reply(client, "kelvara_status", {});
  assert.equal(status.ok, true);

  await client.close();
}

try {
  await main();
  console.log("MCP SDK confinement: ok");
} finally {
  fs.rmSync(scratch, { recursive: true, force: true });
}

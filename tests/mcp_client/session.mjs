// Drives `kelvara-cli mcp` with the official MCP TypeScript SDK client over
// standard input and output: lists the tools and runs a whole session (new
// project, model edits, check, run, results, export, undo), then a second
// client that declares roots, whose folders bound the paths it may use.
// Usage: node session.mjs <path of kelvara-cli>
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import process from "node:process";
import { pathToFileURL } from "node:url";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { ListRootsRequestSchema } from "@modelcontextprotocol/sdk/types.js";

const cli = process.argv[2];
assert.ok(cli && fs.existsSync(cli), `kelvara-cli not found: ${cli}`);

const TOOL_NAMES = [
  "kelvara_status", "kelvara_project", "kelvara_model", "kelvara_check",
  "kelvara_run", "kelvara_results", "kelvara_export", "kelvara_command",
];

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kelvara-mcp-sdk-"));

function folder(name) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

async function connect(name, cwd, capabilities = {}) {
  const transport = new StdioClientTransport({
    command: cli,
    args: ["mcp"],
    cwd,
    env: {
      ...process.env,
      KELVARA_MCP_HEADLESS: "1",
      KELVARA_SETTINGS_DIR: folder(`${name}-settings`),
      APPDATA: folder(`${name}-appdata`),
    },
    stderr: "inherit",
  });
  const client = new Client({ name, version: "1.0.0" }, { capabilities });
  return { client, transport };
}

// Calls a tool and returns its reply map. A reply whose "ok" is false is a
// failed tool call (isError true), any other a successful one.
async function call(client, name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, "text");
  const reply = JSON.parse(result.content[0].text);
  assert.equal(result.isError, reply.ok === false, `${name} ${JSON.stringify(args)}: ${JSON.stringify(result)}`);
  return reply;
}

async function failedCall(client, name, args = {}) {
  const reply = await call(client, name, args);
  assert.equal(reply.ok, false, `${name} ${JSON.stringify(args)}: ${JSON.stringify(reply)}`);
  return reply;
}

async function okCall(client, name, args = {}) {
  const reply = await call(client, name, args);
  assert.equal(reply.ok, true, `${name} ${JSON.stringify(args)}: ${JSON.stringify(reply)}`);
  return reply;
}

async function wholeSession() {
  const work = folder("work");
  const { client, transport } = await connect("kelvara-sdk-test", work);
  await client.connect(transport);

  assert.equal(client.getServerVersion().name, "Kelvara");
  assert.match(client.getInstructions() ?? "", /kelvara_project/);

  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name), TOOL_NAMES);
  const model = tools.find((t) => t.name === "kelvara_model");
  assert.deepEqual(model.inputSchema.required, ["action"]);
  assert.equal(model.inputSchema.properties.index.type, "integer");

  const created = await okCall(client, "kelvara_project", { action: "new", units: "SI" });
  assert.equal(created.status.units, "SI");
  assert.deepEqual(created.status.counts, { sections: 1, soils: 1, layers: 1, loads: 1 });

  // The blank project's first section and layer have no values yet: a
  // section and a soil with values are added and the blank ones deleted.
  const section = await okCall(client, "kelvara_model", {
    action: "add", target: "sections", values: { type: "elastic", length: 10, diameter: 600, elastic_mod: 2e7 },
  });
  assert.equal(section.collection, "sections");
  assert.equal(section.n, 2);
  assert.equal(section.item.type_key, "elastic");
  await okCall(client, "kelvara_model", { action: "delete", target: "sections", index: 1 });
  const soil = await okCall(client, "kelvara_model", {
    action: "add", target: "soils", values: { model: "soft_clay", gamma: 18, cu: 20, eps50: 0.02 },
  });
  assert.equal(soil.n, 2);
  const layer = await okCall(client, "kelvara_model", {
    action: "add", target: "layers", values: { soil: soil.n, thickness: 20 },
  });
  assert.equal(layer.n, 2);
  await okCall(client, "kelvara_model", { action: "delete", target: "layers", index: 1 });
  const load = await okCall(client, "kelvara_model", { action: "add", target: "loads", values: { v1: 50 } });
  assert.equal(load.n, 2);

  const status = await okCall(client, "kelvara_status");
  assert.deepEqual(status.status.counts, { sections: 1, soils: 2, layers: 1, loads: 2 });

  const checked = await okCall(client, "kelvara_check");
  assert.equal(checked.errors, 0, JSON.stringify(checked.findings));
  const ran = await okCall(client, "kelvara_run");
  assert.equal(ran.summary.length, 2, JSON.stringify(ran));
  assert.equal(ran.summary[1].v1, 50);
  assert.equal(ran.summary[1].converged, true);
  const results = await okCall(client, "kelvara_results", { what: "summary" });
  assert.deepEqual(results.summary, ran.summary);

  const exported = await okCall(client, "kelvara_export", { path: "results.json" });
  assert.ok(fs.existsSync(path.join(work, "results.json")), JSON.stringify(exported));
  // A relative path is read against the server's folder, and the reply
  // names the absolute path written.
  const written = path.join(fs.realpathSync(work), "results.json");
  assert.equal(exported.file, written, JSON.stringify(exported));
  // The report writers and the report commands reach the server's session.
  const report = await okCall(client, "kelvara_export", { path: "report.docx", sections: ["project", "summary"] });
  assert.ok(fs.statSync(path.join(work, "report.docx")).size > 0, JSON.stringify(report));
  const input = await call(client, "kelvara_command", { command: "inputtext" });
  assert.equal(input.ok, true, JSON.stringify(input));

  const undone = await call(client, "kelvara_command", { command: "undo" });
  assert.equal(undone.ok, true, JSON.stringify(undone));
  assert.match(undone.text, /^Undone \(/);
  const after = await okCall(client, "kelvara_status");
  assert.equal(after.status.counts.loads, 1);

  // Each call is in the shared history as its equivalent text command.
  const history = fs.readFileSync(path.join(scratch, "kelvara-sdk-test-settings", "command_history.jsonl"), "utf8")
    .split("\n").filter((line) => line).map((line) => JSON.parse(line));
  assert.ok(history.every((r) => r.src === "mcp"), JSON.stringify(history));
  const commands = history.map((r) => r.cmd);
  for (const expected of ["new SI", "delete sections 1", "check", "run", "results", `export "${written}"`, "undo"])
    assert.ok(commands.includes(expected), `${expected} not in ${JSON.stringify(commands)}`);

  // Arguments that do not fit the schema come back as a failed tool result
  // the assistant can read; an unknown tool is a protocol error.
  const wrong = await client.callTool({ name: "kelvara_model", arguments: { action: "get", index: "one" } });
  assert.equal(wrong.isError, true);
  assert.match(wrong.content[0].text, /index/);
  await assert.rejects(client.callTool({ name: "kelvara_nothing", arguments: {} }), /Unknown tool/);

  // A tool whose reply says it failed is a failed tool call: a refused
  // save, a run the model check stops, a text command that fails.
  const unsaved = await failedCall(client, "kelvara_project", { action: "save" });
  assert.match(unsaved.error, /file name|path/i, JSON.stringify(unsaved));
  const unknown = await failedCall(client, "kelvara_command", { command: "frobnicate" });
  assert.equal(typeof unknown.text, "string");
  // An option outside the range a run holds it to is refused at once; one
  // the model check alone judges stops the run.
  const refused = await failedCall(client, "kelvara_model", { action: "set", values: { "options.max_iterations": 5 } });
  assert.match(refused.error, /between 30 and 1000/, JSON.stringify(refused));
  const noLimit = await failedCall(client, "kelvara_model", { action: "set", values: { "options.deflection_limit": 0 } });
  assert.match(noLimit.error, /greater than 0 m/, JSON.stringify(noLimit));
  await okCall(client, "kelvara_model", { action: "edit", target: "soils", index: soil.n, values: { cu: 0 } });
  const stopped = await failedCall(client, "kelvara_run");
  assert.match(JSON.stringify(stopped), /SOIL-STRENGTH-ZERO/);
  const viaCommand = await failedCall(client, "kelvara_command", { command: "run" });
  assert.match(viaCommand.text, /SOIL-STRENGTH-ZERO|strength/i);

  await client.ping();
  await client.close();
}

async function clientWithRoots() {
  const work = folder("roots-work");
  const declared = folder("declared root");
  const outside = folder("outside");
  const { client, transport } = await connect("kelvara-sdk-roots", work, { roots: { listChanged: true } });
  let asked = 0;
  client.setRequestHandler(ListRootsRequestSchema, async () => {
    asked += 1;
    return { roots: [{ uri: pathToFileURL(declared).href, name: "declared" }] };
  });
  await client.connect(transport);

  await okCall(client, "kelvara_project", { action: "new" });
  assert.ok(asked >= 1, "the server did not ask for the roots");

  const inRoot = path.join(declared, "in root.kelv");
  await okCall(client, "kelvara_project", { action: "save", path: inRoot });
  assert.ok(fs.existsSync(inRoot));
  await okCall(client, "kelvara_project", { action: "save", path: path.join(work, "work.kelv") });

  const refused = await failedCall(client, "kelvara_project", { action: "save", path: path.join(outside, "x.kelv") });
  assert.ok(!fs.existsSync(path.join(outside, "x.kelv")));

  await client.sendRootsListChanged();
  await client.ping();
  await client.close();
}

try {
  await wholeSession();
  await clientWithRoots();
  console.log("MCP SDK session: ok");
} finally {
  fs.rmSync(scratch, { recursive: true, force: true });
}

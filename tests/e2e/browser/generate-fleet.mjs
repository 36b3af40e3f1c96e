// Writes a fleet of JSON documents for the fleet page's tests and benchmark, made from the stored
// documents of tests/e2e/fleet-documents: many PCs over several days, some with several runs (among
// them a repair that passed and a later check that fails again), every result code and exit status a
// fleet meets. Each stays a valid document of docs/report.schema.json. The same seed gives the same
// documents.
//
//   node generate-fleet.mjs TEMPLATES OUT [COUNT]    (COUNT documents, 5000 by default)
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [templatesDir, outDir, countArg] = process.argv.slice(2);
if (!templatesDir || !outDir) {
  console.error("usage: node generate-fleet.mjs TEMPLATES OUT [COUNT]");
  process.exit(2);
}
const count = Number(countArg ?? 5000);

// mulberry32: small, fast and the same on every Node.js.
let seed = 36;
function random() {
  seed = (seed + 0x6d2b79f5) | 0;
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (items) => items[Math.floor(random() * items.length)];
const hex = (digits) => Array.from({ length: digits }, () => Math.floor(random() * 16).toString(16)).join("");

const templates = {};
for (const file of readdirSync(templatesDir).filter((name) => name.endsWith(".json"))) {
  templates[file.slice(0, -5)] = readFileSync(join(templatesDir, file), "utf8");
}

const resultNames = {
  "-1": "serverTestFailed", 0: "passed", 1: "notInstalled", 2: "protocolHandlerBroken", 3: "updaterNotRegistered",
  4: "interfaceNotRegistered", 5: "protocolModuleNotRegistered", 6: "trayAgentNotRegistered", 7: "networkFiltered",
  8: "killBitSet",
};
// What a run can be: its template, the command, and what to set over the template's own outcome
// (code: the result's code, null for no result; status: the exit status, null for the dialog's).
const outcomes = {
  pass: { template: "healthy", command: "check", status: 0 },
  passProxy: { template: "proxy-all", command: "check", status: 0 },
  passVerifyOnly: { template: "adapters-failed", command: "verifyOnly", status: 0 },
  passDialog: { template: "uploads-limited", command: "dialog", status: null },
  notInstalled: { template: "no-product", command: "check", status: 1 },
  fileMissing: { template: "file-missing", command: "check", status: 1 },
  handler: { template: "old-core-unregistered", command: "check", code: 2, status: 2 },
  updater: { template: "old-core-unregistered", command: "check", code: 3, status: 3 },
  iface: { template: "old-core-unregistered", command: "check", code: 4, status: 4 },
  core: { template: "core-crashed", command: "check", status: 5 },
  coreDialog: { template: "core-crashed", command: "dialog", status: null },
  tray: { template: "old-core-unregistered", command: "check", code: 6, status: 6 },
  filtered: { template: "uploads-limited", command: "check", code: 7, status: 7 },
  killBit: { template: "kill-bit", command: "check", status: 8 },
  serverFailed: { template: "request-failed", command: "check", status: -1 },
  repairFileUnwritten: { template: "old-core-unregistered", command: "check", status: 9 },
  brokeOff: { template: "broke-off", command: "check", status: 1359 },
  timedOut: { template: "broke-off", command: "check", status: 1460 },
  repaired: { template: "healthy", command: "repair", status: 0 },
  repairInPlace: { template: "core-crashed", command: "repair", status: 15 },
  repairPerUser: { template: "core-crashed", command: "repair", status: 16 },
  repairNotElevated: { template: "broke-off", command: "repair", code: null, status: 740 },
  cleanupRemains: { template: "cleanup-key-remains", command: "cleanup", status: 11 },
  cleanupUndoFailed: { template: "cleanup-key-remains", command: "cleanup", status: 12 },
  cleanupDone: { template: "cleanup-key-remains", command: "cleanup", status: 0 },
};
// How often each outcome ends a PC's history: mostly passes, every failure present.
const weights = {
  pass: 40, passProxy: 6, passVerifyOnly: 6, passDialog: 3, notInstalled: 5, fileMissing: 4, handler: 2, updater: 2,
  iface: 2, core: 5, coreDialog: 1, tray: 2, filtered: 2, killBit: 4, serverFailed: 4, repairFileUnwritten: 1,
  brokeOff: 2, timedOut: 2, repairInPlace: 1, repairPerUser: 1, repairNotElevated: 1, cleanupRemains: 2,
  cleanupUndoFailed: 1, cleanupDone: 1,
};
const weighted = Object.entries(weights).flatMap(([name, weight]) => Array(weight).fill(name));
const failures = ["fileMissing", "core", "killBit", "serverFailed", "handler", "updater", "timedOut"];

const cities = ["SEOUL", "BUSAN", "DAEGU", "INCHEON", "GWANGJU", "DAEJEON", "ULSAN", "SUWON", "JEJU", "SEJONG"];
const departments = ["HR", "FIN", "OPS", "DEV", "SAL", "LAW", "IT"];
const users = ["kim.jiwoo", "lee.minho", "park.seoyeon", "choi.yuna", "jung.hoseok", "김지우", "이서준", "박민서", "한예린"];
const versions = ["1.0.0", "1.0.0", "1.1.0", "1.2.0"];

function document(outcome, pc, time) {
  const plan = outcomes[outcome];
  const doc = JSON.parse(templates[plan.template]);
  doc.computerName = pc.name;
  doc.tool.version = pc.version;
  doc.tool.build = "x86";
  doc.machine.dnsHostName = pc.name.toLowerCase();
  doc.user.name = `CORP\\${pc.user}`;
  const local = new Date(time.getTime() + 9 * 3600e3).toISOString().replace(/\.\d+Z$/, "+09:00");
  doc.run = {
    id: `${hex(8)}-${hex(4)}-4${hex(3)}-a${hex(3)}-${hex(12)}`,
    command: plan.command,
    startTimeUtc: time.toISOString().replace(/\.\d+Z$/, "Z"),
    // A PC whose time zone could not be read.
    startTimeLocal: pc.noTimeZone ? null : local,
    durationMs: 800 + Math.floor(random() * 9000),
  };
  doc.exitStatus = plan.status;
  if (plan.code === null) {
    doc.result = null;
  } else if (plan.code !== undefined) {
    doc.result = { code: plan.code, name: resultNames[plan.code], verdict: doc.result?.verdict ?? null };
  }
  return doc;
}

// A PC's history, oldest first: what its runs were, ending with its outcome.
function history() {
  const roll = random();
  if (roll < 0.06) return [pick(failures), "repaired", pick(failures)];  // mended, then failing again
  if (roll < 0.09) return ["repaired", pick(failures), "pass"];  // failed again once, passes now
  if (roll < 0.14) return [pick(failures), "repaired"];
  if (roll < 0.17) return ["cleanupRemains", "notInstalled"];
  const runs = roll < 0.45 ? 1 + Math.floor(random() * 4) : 1;
  return [...Array.from({ length: runs - 1 }, () => pick(weighted)), pick(weighted)];
}

mkdirSync(outDir, { recursive: true });
const firstDay = Date.UTC(2026, 11, 1);
const seen = new Set();
let written = 0;
for (let n = 0; written < count; n++) {
  let name;
  do {
    // A few PCs carry Korean names (a NetBIOS name may), most the usual city, department and number.
    const number = String(Math.floor(random() * 1000)).padStart(3, "0");
    name = random() < 0.02 ? `${pick(["영업", "인사", "재무"])}-PC${number}` : `${pick(cities)}-${pick(departments)}${number}`;
  } while (seen.has(name.toUpperCase()));
  seen.add(name.toUpperCase());
  const pc = { name, version: pick(versions), user: pick(users), noTimeZone: random() < 0.03 };
  const runs = history().slice(0, count - written);
  // Several days apart or within one, never at the same second.
  let time = firstDay + Math.floor(random() * 6 * 86400) * 1000;
  runs.forEach((outcome, index) => {
    // An earlier run of a PC may carry its name in lower case: it is the same PC.
    const named = index < runs.length - 1 && random() < 0.1 ? { ...pc, name: name.toLowerCase() } : pc;
    const file = `${String(written).padStart(4, "0")}-${name}.json`;
    writeFileSync(join(outDir, file), JSON.stringify(document(outcome, named, new Date(time)), null, 2));
    time += (60 + Math.floor(random() * 2 * 86400)) * 1000;
    written++;
  });
}

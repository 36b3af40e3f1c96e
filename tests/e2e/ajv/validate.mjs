// Compiles docs/report.schema.json with Ajv v8 as a consumer would, in its default strict mode with
// the formats of ajv-formats, and validates each document against it. Ajv's strict warnings (types,
// tuples) fail too: a consumer may turn them into errors.
//
//   node validate.mjs DOCUMENT...
// Prints what fails and exits with 1 when anything does.
import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import Ajv2020 from "ajv/dist/2020.js";
import addFormats from "ajv-formats";

const schemaPath = resolve(dirname(fileURLToPath(import.meta.url)), "../../../docs/report.schema.json");
const warnings = [];
const keep = (...args) => warnings.push(args.join(" "));
const logger = { log() {}, warn: keep, error: keep };
const ajv = new Ajv2020({ allErrors: true, logger });
addFormats(ajv);
let failed = false;
let validate;
try {
  validate = ajv.compile(JSON.parse(readFileSync(schemaPath, "utf8")));
} catch (error) {
  console.log(`${schemaPath}: does not compile: ${error.message}`);
  process.exit(1);
}
for (const warning of warnings) {
  console.log(`${schemaPath}: ${warning}`);
  failed = true;
}
// A validator that skips formats passes every document: refuse to run without one that checks.
if (ajv.validate({ type: "string", format: "date-time" }, "2026-13-10T00:05:07Z")) {
  console.log("the date-time format is not checked");
  process.exit(1);
}
for (const path of process.argv.slice(2)) {
  if (!validate(JSON.parse(readFileSync(path, "utf8")))) {
    for (const error of validate.errors) console.log(`${path}: ajv: ${error.instancePath}: ${error.message}`);
    failed = true;
  }
}
process.exit(failed ? 1 : 0);

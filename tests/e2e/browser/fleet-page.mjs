// Opens the fleet page that /summary wrote in Debian's Chromium, headless, from its file:// address,
// and holds it to what the same inputs say (fleet-tiles.jq's answer) and to the page's contract: the
// tiles' counts, each tile's PCs, the search, the CSV export, the unreadable documents, no network
// request and no error. Every wait is for something the page shows (data-ready, data-shown).
//
//   node fleet-page.mjs check PAGE TILES.json UNREADABLE...   (UNREADABLE: the file names it must list)
//   node fleet-page.mjs bench PAGE [RUNS]                     (prints times taken in the page)
// FLEET_PAGE_SCREENSHOT=FILE also saves a picture of the page as first shown.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const [mode, pagePath, ...rest] = process.argv.slice(2);
const url = pathToFileURL(resolve(pagePath)).href;

// The system's browser, with nothing of its own that would reach the network, in a fresh profile.
async function openBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "fleet-page-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    acceptDownloads: true,
    viewport: { width: 1280, height: 900 },
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  return { context, close: async () => { await context.close(); rmSync(profile, { recursive: true, force: true }); } };
}

async function openPage(context) {
  const page = context.pages()[0] ?? await context.newPage();
  page.setDefaultTimeout(30000);
  const requests = [];
  const errors = [];
  page.on("request", (request) => requests.push(request.url()));
  // Whatever would leave the machine goes nowhere (and is counted above).
  await page.route((address) => address.protocol !== "file:", (route) => route.abort());
  page.on("console", (message) => { if (message.type() === "error") errors.push(`console: ${message.text()}`); });
  page.on("pageerror", (error) => errors.push(`page error: ${error.message}`));
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
  return { page, requests, errors };
}

// Does ACTION and returns the table's data-shown once the page has set it anew.
async function shownAfter(page, action) {
  await page.evaluate(() => document.querySelector("table#pcs").removeAttribute("data-shown"));
  await action();
  const table = await page.waitForSelector("table#pcs[data-shown]", { state: "attached" });
  return Number(await table.getAttribute("data-shown"));
}

// The rows shown, in their order: name as the page writes it, whether it is marked failed again, and
// whether such a row says so.
const shownRows = (page) => page.$$eval("table#pcs > tbody > tr[data-pc]", (rows) => rows
  .filter((row) => !row.hidden && row.getClientRects().length > 0)
  .map((row) => {
    const againFailed = row.dataset.againFailed === "true";
    return { name: row.dataset.pc, againFailed, saysSo: againFailed && row.textContent.includes("다시 실패") };
  }));

// ASCII letters upper-cased, as the page compares names.
const pcKey = (name) => name.replace(/[a-z]/g, (letter) => letter.toUpperCase());
const sameList = (a, b) => a.length === b.length && a.every((item, index) => item === b[index]);
function difference(expected, actual) {
  const missing = expected.filter((name) => !actual.includes(name));
  const extra = actual.filter((name) => !expected.includes(name));
  return `missing ${JSON.stringify(missing.slice(0, 5))}${missing.length > 5 ? "..." : ""}, ` +
         `extra ${JSON.stringify(extra.slice(0, 5))}${extra.length > 5 ? "..." : ""}`;
}

// RFC 4180: fields separated by commas, quoted when needed, "" inside quotes for a quote, CRLF lines.
function parseCsv(text) {
  const rows = [];
  let row = [], field = "", quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { field += '"'; i++; }
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ",") { row.push(field); field = ""; }
    else if (c === "\r" && text[i + 1] === "\n") { row.push(field); rows.push(row); row = []; field = ""; i++; }
    else if (c === "\n") throw new Error(`a bare LF at character ${i}`);
    else field += c;
  }
  if (field !== "" || row.length) throw new Error("the last line does not end with CRLF");
  return rows;
}

async function check(tilesPath, unreadable) {
  const expected = JSON.parse(readFileSync(tilesPath, "utf8"));
  const faults = [];
  const fault = (text) => { faults.push(text); console.log(`FAIL ${text}`); };
  const { context, close } = await openBrowser();
  try {
    const { page, requests, errors } = await openPage(context);
    if (process.env.FLEET_PAGE_SCREENSHOT) await page.screenshot({ path: process.env.FLEET_PAGE_SCREENSHOT });

    const tiles = await page.$$eval("button.tile[data-filter]", (buttons) =>
      buttons.map((button) => ({ key: button.dataset.filter, count: Number(button.dataset.count) })));
    const keys = new Set([...Object.keys(expected.tiles), ...tiles.map((tile) => tile.key), "unreadable"]);
    for (const key of keys) {
      const tile = tiles.find((t) => t.key === key);
      const want = key === "unreadable" ? unreadable.length : (expected.tiles[key] ?? []).length;
      if (!tile) {
        if (want) fault(`no tile ${key} (jq counts ${want})`);
        continue;
      }
      const source = key === "unreadable" ? "broken inputs" : "jq counts";
      if (tile.count !== want) fault(`tile ${key}: data-count ${tile.count}, ${source} ${want}`);
      if (key === "unreadable") continue;
      const shown = await shownAfter(page, () => page.click(`button.tile[data-filter="${key}"]`));
      const names = (await shownRows(page)).map((row) => pcKey(row.name)).sort();
      const wanted = expected.tiles[key] ?? [];
      if (shown !== names.length) fault(`tile ${key}: data-shown ${shown}, ${names.length} rows shown`);
      if (!sameList(names, wanted)) fault(`tile ${key}: the rows shown are not its PCs: ${difference(wanted, names)}`);
      else console.log(`ok tile ${key}: ${tile.count}, its ${names.length} PCs shown`);
    }

    // Every PC, then those failed again after a repair had passed.
    await shownAfter(page, () => page.click('button.tile[data-filter="all"]'));
    const all = await shownRows(page);
    const againFailed = all.filter((row) => row.againFailed);
    const againNames = againFailed.map((row) => pcKey(row.name)).sort();
    if (!sameList(againNames, expected.againFailed)) {
      fault(`data-again-failed: ${difference(expected.againFailed, againNames)}`);
    } else {
      console.log(`ok ${againNames.length} PCs failed again after a repair`);
    }
    const unmarked = againFailed.filter((row) => !row.saysSo);
    if (unmarked.length) fault(`again-failed rows without "다시 실패": ${unmarked.map((row) => row.name).slice(0, 5)}`);

    // Part of a name, in another case; then Korean letters. Neither is part of a user's name here.
    const allNames = expected.tiles.all;
    const korean = allNames.find((name) => /[가-힣]/.test(name));
    const terms = [allNames[Math.floor(allNames.length / 2)].slice(1, 6).toLowerCase(), korean.slice(0, 2)];
    for (const term of terms) {
      const shown = await shownAfter(page, () => page.fill("input#search", term));
      const names = (await shownRows(page)).map((row) => pcKey(row.name)).sort();
      const wanted = allNames.filter((name) => name.includes(pcKey(term)));
      if (shown !== names.length || !sameList(names, wanted)) {
        fault(`search "${term}": data-shown ${shown}: ${difference(wanted, names)}`);
      } else {
        console.log(`ok search "${term}": ${names.length} PCs`);
      }
    }

    // The rows shown now (the Korean search's), as a file.
    const rows = await shownRows(page);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("button#export-csv")]);
    const fileName = download.suggestedFilename();
    if (fileName !== "mendreldiag-fleet.csv") fault(`CSV file name ${fileName}`);
    const bytes = readFileSync(await download.path());
    if (!sameList([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf])) fault("the CSV has no UTF-8 byte-order mark");
    const text = new TextDecoder("utf-8", { fatal: true }).decode(bytes.subarray(3));
    let lines = [];
    try {
      lines = parseCsv(text);
    } catch (error) {
      fault(`the CSV is not RFC 4180 with CRLF lines: ${error.message}`);
    }
    const body = lines.slice(1);
    const outOfOrder = rows.findIndex((row, index) => !body[index]?.includes(row.name));
    if (body.length !== rows.length || outOfOrder >= 0) {
      fault(`CSV: ${body.length} rows for ${rows.length} shown; first row not matching: ${outOfOrder}`);
    } else {
      console.log(`ok CSV: BOM, header, the ${rows.length} rows shown in order, Korean names whole`);
    }

    // The documents it could not read, listed whole.
    await page.click('button.tile[data-filter="unreadable"]');
    const listed = await page.$$eval("ul#unreadable > li", (items) =>
      items.filter((item) => item.getClientRects().length > 0).map((item) => item.textContent));
    const unlisted = unreadable.filter((name) => !listed.some((item) => item.includes(name)));
    if (listed.length !== unreadable.length || unlisted.length) {
      fault(`#unreadable lists ${listed.length} (${JSON.stringify(listed)}), expected ${unreadable.length}; ` +
            `not listed: ${JSON.stringify(unlisted)}`);
    } else {
      console.log(`ok #unreadable lists the ${listed.length} broken inputs`);
    }

    // The runs span days: both charts, inline. Printed, no button shows.
    for (const chart of ["svg#result-chart", "svg#trend-chart"]) {
      if (!await page.$(chart)) fault(`no ${chart}`);
    }
    await page.emulateMedia({ media: "print" });
    const printedButtons = await page.$$eval("button", (buttons) =>
      buttons.filter((button) => button.getClientRects().length > 0).length);
    if (printedButtons) fault(`${printedButtons} buttons show in print`);
    await page.emulateMedia({ media: "screen" });

    const network = requests.filter((address) => address !== url);
    if (network.length) fault(`requests beyond the page itself: ${JSON.stringify(network.slice(0, 5))}`);
    for (const error of errors) fault(error);
  } finally {
    await close();
  }
  if (faults.length) {
    console.log(`${faults.length} faults`);
    process.exit(1);
  }
}

// Times taken in the page, by its performance clock: from the start of the navigation to the first
// paint and to data-ready (noted by an observer that is in place before the page's own script runs),
// and from a tile's click to the frame that shows its rows; medians of RUNS loads.
async function bench(runs) {
  const median = (values) => values.sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
  const paints = [], ready = [], filters = [];
  const { context, close } = await openBrowser();
  await context.addInitScript(() => {
    new MutationObserver((_, observer) => {
      if (document.documentElement?.dataset.ready !== "true") return;
      window.readyAt = performance.now();
      observer.disconnect();
    }).observe(document, { attributes: true, attributeFilter: ["data-ready"], subtree: true });
  });
  try {
    for (let run = 0; run < runs; run++) {
      const page = await context.newPage();
      page.setDefaultTimeout(60000);
      await page.goto(url);
      await page.waitForFunction(() => window.readyAt !== undefined);
      ready.push(await page.evaluate(() => window.readyAt));
      paints.push(await page.evaluate(() => performance.getEntriesByName("first-contentful-paint")[0]?.startTime));
      const keys = await page.$$eval("button.tile[data-filter]", (tiles) => tiles.map((tile) => tile.dataset.filter));
      for (const key of keys.filter((k) => k !== "unreadable")) {
        filters.push(await page.evaluate((key) => new Promise((done) => {
          const table = document.querySelector("table#pcs");
          table.removeAttribute("data-shown");
          const observer = new MutationObserver(() => {
            if (!table.hasAttribute("data-shown")) return;
            observer.disconnect();
            requestAnimationFrame(() => setTimeout(() => done(performance.now() - start)));
          });
          observer.observe(table, { attributes: true });
          const start = performance.now();
          document.querySelector(`button.tile[data-filter="${key}"]`).click();
        }), key));
      }
      await page.close();
    }
  } finally {
    await close();
  }
  const ms = (value) => `${value.toFixed(0).padStart(6)} ms`;
  console.log(`page: first contentful paint    ${ms(median(paints))}  from the start of loading, median of ${runs}`);
  console.log(`page: data-ready                ${ms(median(ready))}`);
  console.log(`page: a tile's rows shown       ${ms(median(filters))}  after its click, median of ${filters.length}`);
}

if (mode === "check") await check(rest[0], rest.slice(1));
else if (mode === "bench") await bench(Number(rest[0] ?? 3));
else {
  console.error("usage: node fleet-page.mjs check PAGE TILES.json UNREADABLE... | bench PAGE [RUNS]");
  process.exit(2);
}

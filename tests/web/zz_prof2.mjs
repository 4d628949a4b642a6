// browser_test.mjs: plays the web build in headless Chromium (the system's, through the DevTools
// protocol) with real input events and holds it to the headless runner: the same script and date
// give a byte-identical save file and the same frames (exact where no JPEG is on screen, within a
// few levels where one is), at 1:1 and in a window twice the game's size; the SIMD128 and scalar
// modules give identical pixels; a reload keeps the progress; a blocked IndexedDB or a missing
// resource package still leaves a running game with a note.
// Prints the figures too: download size, time to the first frame, browser / native frame time.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const args = Object.fromEntries(
  process.argv.slice(2).map((a) => a.replace(/^--/, '').split('=')).map(([k, ...v]) => [k, v.join('=') || '1']));
const opt = {
  site: path.resolve(args.site || path.join(root, 'build/web/site')),
  run: path.resolve(args.run || path.join(root, 'build/release/hosts/headless/tamsk-run')),
  res: path.resolve(args.res || path.join(root, 'build/release/res')),
  script: path.resolve(args.script || path.join(here, 'play.txt')),
  frames: +(args.frames || 1100),
  date: +(args.date || 20260301),
  chromium: args.chromium || process.env.TAMSK_CHROMIUM || '/usr/bin/chromium',
  // Frames compared besides the last: the logo and the opening pictures (PNG only: these must be
  // exact), in the scope after the drag and after the two-finger shot (a JPEG map behind both).
  shots: (args.shots || '30,150,800,855').split(',').map(Number),
  exact: (args.exact || '30,150').split(',').map(Number),
  // Stretches of the script's frames in one state each, for the browser / native frame times.
  states: { 'main menu': [330, 430], 'level map': [480, 520], armory: [525, 560], loading: [580, 690],
            level: [720, 780], scope: [800, 860], 'pause menu': [870, 900] },
  tolerance: +(args.tolerance || 4), // largest channel difference: stb_image's JPEG pixels against libjpeg's
};

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) ++failures;
}

// ---- the script, read as the headless runner reads it ----

function parseScript(text) {
  const events = [];
  text.split('\n').forEach((raw, i) => {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) return;
    const w = line.split(/\s+/);
    const frame = +w[0], verb = w[1];
    const bad = () => { throw new Error(`${opt.script}: line ${i + 1}: cannot read '${raw}'`); };
    if (!Number.isInteger(frame) || frame < 0) bad();
    if (verb === 'tap') {
      if (w.length !== 4) bad();
      events.push({ frame, kind: 'touch', phase: 'down', fingers: [{ id: 0, x: +w[2], y: +w[3] }] });
      events.push({ frame: frame + 1, kind: 'touch', phase: 'up', fingers: [{ id: 0, x: +w[2], y: +w[3] }] });
    } else if (verb === 'down' || verb === 'move' || verb === 'up') {
      const rest = w.slice(2).map(Number);
      if (!rest.length || rest.length % 3 || rest.some(Number.isNaN)) bad();
      const fingers = [];
      for (let k = 0; k < rest.length; k += 3) fingers.push({ id: rest[k], x: rest[k + 1], y: rest[k + 2] });
      events.push({ frame, kind: 'touch', phase: verb, fingers });
    } else if (verb === 'key' && (w[2] === 'back' || w[2] === 'menu')) {
      events.push({ frame, kind: 'key', key: w[2] });
    } else if (['background', 'foreground', 'exit'].includes(verb)) {
      events.push({ frame, kind: verb });
    } else if (verb === 'focus' && (w[2] === '0' || w[2] === '1')) {
      events.push({ frame, kind: 'focus', gained: w[2] === '1' });
    } else {
      bad();
    }
  });
  // Delivered in frame order, and in line order within a frame, as the runner does.
  return events.map((e, i) => ({ ...e, order: i })).sort((a, b) => a.frame - b.frame || a.order - b.order);
}

// ---- real input through the DevTools protocol ----

// Finger 0 alone is the mouse; any other finger, or several at once, is a touch screen. place
// turns the script's game position into the page's.
async function deliver(cdp, page, e, touchState, place) {
  if (e.kind === 'touch') {
    const single = e.fingers.length === 1 && e.fingers[0].id === 0 && touchState.size === 0;
    if (single && (e.phase !== 'down' || !touchState.mouse)) {
      const { x, y } = place(e.fingers[0].x, e.fingers[0].y);
      if (e.phase === 'down') {
        touchState.mouse = true;
        await cdp.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
      } else if (e.phase === 'move') {
        await cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y, button: 'left', buttons: 1 });
      } else {
        touchState.mouse = false;
        await cdp.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
      }
      return;
    }
    for (const f of e.fingers) {
      if (e.phase === 'up') touchState.delete(f.id);
      else touchState.set(f.id, { ...place(f.x, f.y), id: f.id + 1 });
    }
    const type = e.phase === 'down' ? 'touchStart' : e.phase === 'move' ? 'touchMove' : 'touchEnd';
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: Array.from(touchState.values()) });
  } else if (e.kind === 'key') {
    const k = e.key === 'back' ? { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 }
      : { key: 'F1', code: 'F1', windowsVirtualKeyCode: 112 };
    await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...k });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...k });
  } else if (e.kind === 'background' || e.kind === 'foreground') {
    // Headless pages are never hidden; the page's own visibility handler is run instead.
    await page.evaluate((hidden) => TamskHost.setHidden(hidden), e.kind === 'background');
  } else if (e.kind === 'focus') {
    await page.evaluate((gained) => TamskHost.setFocus(gained), e.gained);
  } else if (e.kind === 'exit') {
    await page.evaluate(() => TamskHost.exit());
  }
}

// ---- the native reference ----

function runNative(tmp) {
  const shots = [...opt.shots, opt.frames - 1];
  const argv = ['--res', opt.res, '--frames', String(opt.frames), '--date', String(opt.date), '--script', opt.script,
    '--save', path.join(tmp, 'native.sav'), '--frame-times', path.join(tmp, 'native-times.txt'), '--quiet'];
  for (const f of shots) argv.push('--screenshot', `${f}:${path.join(tmp, `native-${f}.png`)}`);
  const started = process.hrtime.bigint();
  const r = spawnSync(opt.run, argv, { encoding: 'utf8' });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  if (r.status !== 0) throw new Error(`tamsk-run failed: ${r.stderr || r.stdout}`);
  const save = fs.existsSync(path.join(tmp, 'native.sav')) ? fs.readFileSync(path.join(tmp, 'native.sav')) : null;
  const pngs = Object.fromEntries(shots.map((f) => [f, fs.readFileSync(path.join(tmp, `native-${f}.png`)).toString('base64')]));
  const frameMs = fs.readFileSync(path.join(tmp, 'native-times.txt'), 'utf8').trim().split('\n').map(Number);
  return { save, pngs, ms, frameMs };
}

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'hosts/web/serve.py'), opt.site, '0', '--quiet'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.setEncoding('utf8');
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

// ---- in the page ----

// The framebuffer of the page against a PNG (base64): the largest channel difference, how many
// pixels differ, and whether the canvas shows exactly the framebuffer.
async function compareFrame(page, pngBase64) {
  return page.evaluate(async (b64) => {
    const fb = TamskHost.framebuffer();
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const ref = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    if (!fb || fb.width !== bitmap.width || fb.height !== bitmap.height) return { sizeMismatch: true };
    let max = 0, differing = 0;
    for (let i = 0; i < ref.length; i += 4) {
      let d = 0;
      for (let k = 0; k < 4; ++k) d = Math.max(d, Math.abs(ref[i + k] - fb.pixels[i + k]));
      if (d) ++differing;
      max = Math.max(max, d);
    }
    const shown = document.getElementById('game').getContext('2d').getImageData(0, 0, fb.width, fb.height).data;
    let canvasSame = true;
    for (let i = 0; i < shown.length && canvasSame; i += 4)
      for (let k = 0; k < 3; ++k) if (shown[i + k] !== fb.pixels[i + k]) { canvasSame = false; break; }
    let hash = 2166136261;
    for (let i = 0; i < fb.pixels.length; ++i) hash = Math.imul(hash ^ fb.pixels[i], 16777619) >>> 0;
    return { max, differing, total: ref.length / 4, canvasSame, hash };
  }, pngBase64);
}

async function openGame(context, url, viewport = { width: 800, height: 480 }) {
  const page = await context.newPage();
  await page.setViewport({ ...viewport, deviceScaleFactor: 1 });
  page.on('console', (m) => { if (m.type() === 'error') console.log(`  [page] ${m.text()}`); });
  page.on('pageerror', (e) => { console.log(`  [page error] ${e.message}`); ++failures; });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.TamskHost && (TamskHost.started || TamskHost.ended), { timeout: 60000 });
  return page;
}

async function playScript(page, events, native, label, place = (x, y) => ({ x, y })) {
  const cdp = await page.createCDPSession();
  const touchState = new Map();
  const frames = {};
  const stops = [...new Set([...events.map((e) => e.frame), ...opt.shots, opt.frames - 1])].sort((a, b) => a - b);
  let gameMs = 0;
  for (const stop of stops) {
    // Frames 0..stop-1 have run: the input of frame `stop` arrives now, as in the runner.
    gameMs += await page.evaluate((n) => { const t = performance.now(); TamskHost.runTo(n); return performance.now() - t; }, stop);
    for (const e of events.filter((ev) => ev.frame === stop)) await deliver(cdp, page, e, touchState, place);
    if (opt.shots.includes(stop) || stop === opt.frames - 1) {
      gameMs += await page.evaluate((n) => { const t = performance.now(); TamskHost.runTo(n); return performance.now() - t; }, stop + 1);
      frames[stop] = await compareFrame(page, native.pngs[stop]);
    }
  }
  gameMs += await page.evaluate((n) => { const t = performance.now(); TamskHost.runTo(n); return performance.now() - t; }, opt.frames);
  const ran = await page.evaluate(() => TamskHost.frames);
  check(ran === opt.frames, `${label}: ran the script's ${opt.frames} frames`, `${ran}`);
  const frameMs = await page.evaluate(() => TamskHost.frameMs);
  return { frames, gameMs, frameMs };
}

function frameVerdict(label, f, frame) {
  if (f.sizeMismatch) return check(false, `${label}: frame ${frame} has the runner's size`);
  const detail = `${f.differing} of ${f.total} pixels differ, by at most ${f.max}`;
  if (opt.exact.includes(+frame)) check(f.max === 0, `${label}: frame ${frame} (no JPEG on screen) equals tamsk-run's`, detail);
  else check(f.max <= opt.tolerance && f.differing <= f.total * 0.25, `${label}: frame ${frame} matches tamsk-run's`, detail);
  check(f.canvasSame, `${label}: the canvas shows frame ${frame} as drawn`);
}

// temporary profiling driver (not committed): PROF=from-to SITE=dir
const [pfrom, pto] = (process.env.PROF || '720-780').split('-').map(Number);
const { server, url } = await startServer();
const browser = await puppeteer.launch({ executablePath: opt.chromium, headless: true, args: ['--no-sandbox', '--disable-gpu', '--mute-audio'] });
const context = await browser.createBrowserContext();
const page = await openGame(context, `${url}?clock=manual&date=${opt.date}&simd=1`);
const events = parseScript(fs.readFileSync(opt.script, 'utf8'));
const cdp = await page.createCDPSession();
const touchState = new Map();
const stops = [...new Set([...events.map((e) => e.frame), pfrom, pto])].sort((a, b) => a - b);
let profiling = false, profMs = 0;
for (const stop of stops) {
  if (stop > pto) break;
  const t = await page.evaluate((n) => { const t = performance.now(); TamskHost.runTo(n); return performance.now() - t; }, stop);
  if (profiling) profMs += t;
  if (stop === pfrom) { await cdp.send('Profiler.enable'); await cdp.send('Profiler.setSamplingInterval', { interval: 50 }); await cdp.send('Profiler.start'); profiling = true; }
  for (const e of events.filter((ev) => ev.frame === stop)) await deliver(cdp, page, e, touchState, (x, y) => ({ x, y }));
}
const { profile } = await cdp.send('Profiler.stop');
const self = new Map(); const byId = new Map(profile.nodes.map((n) => [n.id, n]));
let total = 0;
profile.samples.forEach((id, i) => { const k = byId.get(id).callFrame.functionName || '(anon)'; const d = profile.timeDeltas[i] || 0; self.set(k, (self.get(k) || 0) + d); total += d; });
console.log(`frames ${pfrom}..${pto}: ${(profMs / (pto - pfrom)).toFixed(3)} ms/frame`);
[...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 22).forEach(([k, v]) => console.log(`${(100 * v / total).toFixed(1).padStart(5)}%  ${k.slice(0, 130)}`));
await page.screenshot({ path: '/tmp/wp/shot.png' });
await browser.close(); server.kill();

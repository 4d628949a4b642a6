// browser_test.mjs: plays the web build in headless Chromium (the system's, through the DevTools
// protocol) with real input events and holds it to the headless runner: the same script and date
// give a byte-identical save file and the same frames (exact where no JPEG is on screen, within a
// few levels where one is), at 1:1 and in a window twice the game's size; the SIMD128 and scalar
// modules give identical pixels; a reload keeps the progress; a blocked IndexedDB or a missing
// resource package still leaves a running game with a note; pictures asked for ahead of need are
// decoded between frames; a phone held upright is asked to turn, and its first touch asks for the
// whole screen, sound and the back button's guard at its release (where a phone grants them); the
// download shows its progress; sounds are fetched ahead of their first play; a PC's keys, wheel and
// mouse buttons play it as they play the desktop host.
// Prints the figures too: download size, time to the first frame, browser / native frame time,
// the slowest frames.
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

// Finger 0 alone is a pen (a pointer that is a finger everywhere: a mouse's left click in a scoped
// level pulls the trigger, as on the desktop, and the script's taps are a phone player's); any
// other finger, or several at once, is a touch screen. place turns the script's game position into
// the page's.
async function deliver(cdp, page, e, touchState, place) {
  if (e.kind === 'touch') {
    const single = e.fingers.length === 1 && e.fingers[0].id === 0 && touchState.size === 0;
    if (single && (e.phase !== 'down' || !touchState.mouse)) {
      const { x, y } = place(e.fingers[0].x, e.fingers[0].y);
      if (e.phase === 'down') {
        touchState.mouse = true;
        await cdp.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1, pointerType: 'pen' });
      } else if (e.phase === 'move') {
        await cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y, button: 'left', buttons: 1, pointerType: 'pen' });
      } else {
        touchState.mouse = false;
        await cdp.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1, pointerType: 'pen' });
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

async function main() {
  if (!fs.existsSync(opt.chromium)) {
    console.log(`tamsk: browser test skipped: no Chromium at ${opt.chromium} (install the Debian package chromium)`);
    return 0;
  }
  for (const f of ['index.html', 'tamsk-web.js', 'tamsk.js', 'tamsk.wasm', 'tamsk-scalar.wasm', 'res.data'])
    if (!fs.existsSync(path.join(opt.site, f))) throw new Error(`${opt.site}/${f} is missing: build the web folder first (./tamsk web build)`);
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsk-web-test-'));
  const events = parseScript(fs.readFileSync(opt.script, 'utf8'));
  const native = runNative(tmp);
  check(native.save !== null, 'tamsk-run saved a record to compare with');
  const { server, url } = await startServer();
  const browser = await puppeteer.launch({
    executablePath: opt.chromium,
    headless: true,
    userDataDir: path.join(tmp, 'profile'),
    args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
  });
  try {
    const query = `?clock=manual&date=${opt.date}`;
    const results = {};
    for (const [label, simd] of [['simd128', 1], ['scalar', 0]]) {
      // A context of its own: a fresh IndexedDB, as on a first visit.
      const context = await browser.createBrowserContext();
      const page = await openGame(context, `${url}${query}&simd=${simd}`);
      const usedSimd = await page.evaluate(() => TamskHost.simd);
      check(usedSimd === (simd === 1), `${label}: the page chose the ${label} module`);
      if (label === 'simd128') {
        // The download shows its progress, and the note goes when the game starts.
        const l = await page.evaluate(() => ({ seen: TamskHost.loadingSeen, note: document.getElementById('note').textContent }));
        check(l.seen[0] === 'Loading the game: 0 %' && l.seen.length > 2 && !/Loading/.test(l.note),
          'the page shows the download\'s progress until the game starts', `${l.seen.length} notes, last ${l.seen[l.seen.length - 1]}`);
      }
      const r = await playScript(page, events, native, label);
      results[label] = r;
      // The module has no decoder thread: what the game asks for ahead of need is decoded in the
      // gaps between frames (one picture a gap under the test's clock), not by the frame needing it.
      r.decodedAhead = await page.evaluate(() => TamskHost.decodedAhead);
      r.heapMiB = await page.evaluate(() => TamskHost.module.HEAPU8.length / 1048576);
      check(r.decodedAhead >= 20, `${label}: pictures asked for ahead of need were decoded between frames`, `${r.decodedAhead}`);
      // A screen at rest repeats its picture, which the canvas already shows (the checkpoints above
      // hold the canvas to the framebuffer).
      const shown = await page.evaluate(() => [TamskHost.copied, TamskHost.presents]);
      check(shown[0] > 0 && shown[0] < shown[1], `${label}: a repeated picture is not copied to the canvas again`,
        `${shown[0]} of ${shown[1]} pictures copied`);
      for (const [frame, f] of Object.entries(r.frames)) frameVerdict(label, f, frame);
      const synced = await page.evaluate(() => TamskHost.whenSynced());
      const save = await page.evaluate(() => { const b = TamskHost.readSave(); return b ? Array.from(b) : null; });
      check(save !== null && native.save !== null && Buffer.from(save).equals(native.save),
        `${label}: the saved record is byte-identical to tamsk-run's`, save ? `${save.length} bytes` : 'no record');
      if (label === 'simd128') {
        // Sound: the first tap started WebAudio; the menu's music plays, effects played.
        const playing = await page.waitForFunction(() => {
          const a = TamskHost.audio;
          return a.ctx && a.music && a.music.path === 'music/bg_ui.mp3' && a.music.source && a.started >= 2;
        }, { timeout: 10000 }).then(() => true, () => false);
        const heard = await page.evaluate(() => TamskHost.audio.started);
        check(playing, 'the menu music plays after the first tap, effects too', `${heard} sounds started`);
        if (playing) {
          await new Promise((r) => setTimeout(r, 300));
          const paused = await page.evaluate(() => { TamskHost.setHidden(true); TamskHost.runTo(TamskHost.frames + 1);
            const m = TamskHost.audio.music; return { paused: m.paused, offset: m.offset }; });
          check(paused.paused && paused.offset > 0, 'a hidden page pauses the music where it was', `at ${paused.offset.toFixed(2)} s`);
          await page.evaluate(() => { TamskHost.setHidden(false); TamskHost.runTo(TamskHost.frames + 1); });
          const playsOn = await page.waitForFunction(() => !TamskHost.audio.music.paused && !!TamskHost.audio.music.source,
            { timeout: 5000 }).then(() => true, () => false);
          const from = await page.evaluate(() => TamskHost.audio.music.offset);
          check(playsOn && Math.abs(from - paused.offset) < 1e-6, 'shown again, it plays on from there');
          // An effect the game started looping stops by its id, and only that one.
          const ids = await page.evaluate(() => [TamskHost.audio.effectPlay('music/ef_warning.mp3', true),
            TamskHost.audio.effectPlay('music/ef_warning.mp3', true)]);
          const bothOn = await page.waitForFunction((a, b) => { const fx = TamskHost.audio.effects;
            return fx.get(a) && fx.get(a).source && fx.get(b) && fx.get(b).source; }, { timeout: 5000 }, ...ids)
            .then(() => true, () => false);
          const left = await page.evaluate((a, b) => { TamskHost.audio.effectStop(a);
            return [TamskHost.audio.effects.has(a), TamskHost.audio.effects.has(b)]; }, ...ids);
          check(bothOn && !left[0] && left[1], 'an effect stops by its id, the other plays on');
          await page.evaluate(() => TamskHost.audio.effectStopAll());
          // Every sound's bytes were fetched ahead once the game ran: an effect not played yet starts
          // from them, with no request at its first play.
          const files = fs.readdirSync(path.join(opt.site, 'music')).filter((f) => /\.(mp3|ogg|wav)$/.test(f)).sort();
          const listed = JSON.parse(fs.readFileSync(path.join(opt.site, 'music', 'sounds.json'), 'utf8'));
          check(JSON.stringify(listed) === JSON.stringify(files), 'music/sounds.json lists every sound of the page',
            `${listed.length} of ${files.length}`);
          const ahead = await page.evaluate(async () => {
            const a = TamskHost.audio;
            const fetched = a.ahead ? await a.ahead : -1;
            const path = [...a.bytes.keys()].find((p) => /\/ef_/.test(p));
            const before = a.fetchedAtPlay;
            const id = a.effectPlay(path, false);
            const t0 = performance.now();
            while (a.effects.has(id) && !a.effects.get(id).source && performance.now() - t0 < 5000)
              await new Promise((r) => setTimeout(r, 5));
            const fx = a.effects.get(id);
            return { fetched, path, started: !!(fx && fx.source), atPlay: a.fetchedAtPlay - before, before };
          });
          check(ahead.fetched > 0 && ahead.path && ahead.started && ahead.atPlay === 0,
            'sounds are fetched ahead: an effect\'s first play needs no request',
            `${ahead.fetched} fetched ahead; ${ahead.path} started ${ahead.started}, ${ahead.atPlay} fetched at its play ` +
            `(${ahead.before} during the script)`);
          await page.evaluate(() => TamskHost.audio.effectStopAll());
          // The volume keys, as on the desktop: - steps the music down, with Shift the effects, M mutes.
          await page.keyboard.press('Minus');
          await page.keyboard.press('Minus');
          await page.keyboard.down('Shift');
          await page.keyboard.press('Minus');
          await page.keyboard.up('Shift');
          await page.keyboard.press('KeyM');
          const gains = () => page.evaluate(() => { const a = TamskHost.audio;
            return { ...a.volumes, m: a.gains.music.gain.value, e: a.gains.effects.gain.value,
              note: document.getElementById('note').textContent, routed: a.music.via === a.gains.music }; });
          const muted = await gains();
          await page.keyboard.press('KeyM');
          const on = await gains();
          const near = (a, b) => Math.abs(a - b) < 1e-6;
          check(muted.music === 90 && muted.effects === 95 && muted.muted && muted.m === 0 && muted.e === 0 &&
            /Sound muted/.test(muted.note) && !on.muted && near(on.m, 0.9) && near(on.e, 0.95) && on.routed,
            'the volume keys step the music and (with Shift) the effects, M mutes and unmutes',
            `music ${muted.music}, effects ${muted.effects}, gains ${on.m.toFixed(2)} ${on.e.toFixed(2)}, "${muted.note}"`);
        }
        check(synced > 0, 'the record went to IndexedDB after its save', `${synced} syncs`);
        await page.reload({ waitUntil: 'load' });
        await page.waitForFunction(() => window.TamskHost && TamskHost.started, { timeout: 60000 });
        const back = await page.evaluate(() => { const b = TamskHost.readSave(); return b ? Array.from(b) : null; });
        check(back !== null && Buffer.from(back).equals(Buffer.from(save || [])), 'a reload finds the record in IndexedDB');
        const kept = await page.evaluate(() => TamskHost.audio.volumes);
        check(kept.music === 90 && kept.effects === 95 && !kept.muted, 'the reloaded page keeps the volumes',
          JSON.stringify(kept));
        await page.evaluate(() => TamskHost.runTo(500));
        const later = await page.evaluate(() => { const b = TamskHost.readSave(); return b ? Array.from(b) : null; });
        check(later !== null && Buffer.from(later).equals(Buffer.from(save || [])),
          'the reloaded game plays on from that record (no fresh start over it)');
        const storage = await page.evaluate(() => TamskHost.storage);
        check(storage === 'indexeddb', 'the save folder is kept in IndexedDB', storage);
        // Leaving: the back key on the main menu asks the host's question; Quit ends the game.
        await page.keyboard.press('Escape');
        await page.evaluate(() => TamskHost.runTo(TamskHost.frames + 2));
        const asked = await page.evaluate(() => document.getElementById('leave').classList.contains('shown'));
        check(asked, 'the back key on the main menu asks "Leave the game?"');
        if (asked) await page.click('#leave-yes');
        const goodbye = await page.evaluate(() => {
          TamskHost.runTo(TamskHost.frames + 2);
          const t = document.getElementById('thanks');
          return { ended: TamskHost.ended, text: t.classList.contains('shown') ? t.textContent : '' };
        });
        check(goodbye.ended && /Thanks for playing/.test(goodbye.text), 'Quit ends the game with "Thanks for playing"');
      }
      await context.close();
    }
    for (const frame of Object.keys(results.simd128.frames))
      check(results.simd128.frames[frame].hash === results.scalar.frames[frame].hash,
        `frame ${frame}: the SIMD128 and scalar modules draw identical pixels`);

    // A window larger than the game's size (pinned at 800 x 480 by ?size=): the canvas is shown
    // twice the size, centred between bars, and every tap and drag lands where it does at 1:1.
    {
      const context = await browser.createBrowserContext();
      const page = await openGame(context, `${url}${query}&simd=1&size=800x480`, { width: 1700, height: 960 });
      const box = await page.evaluate(() => { const r = document.getElementById('game').getBoundingClientRect();
        return [r.left, r.top, r.width, r.height]; });
      check(box.join() === '50,0,1600,960', 'scaled: a 1700x960 window shows the game at 1600x960 between bars',
        box.join(' '));
      const r = await playScript(page, events, native, 'scaled', (x, y) => ({ x: 50 + 2 * x, y: 2 * y }));
      for (const [frame, f] of Object.entries(r.frames)) {
        frameVerdict('scaled', f, frame);
        check(f.hash === results.simd128.frames[frame].hash, `scaled: frame ${frame} is the 1:1 window's`);
      }
      await page.evaluate(() => TamskHost.whenSynced());
      const save = await page.evaluate(() => { const b = TamskHost.readSave(); return b ? Array.from(b) : null; });
      check(save !== null && native.save !== null && Buffer.from(save).equals(native.save),
        'scaled: the saved record is byte-identical to tamsk-run\'s', save ? `${save.length} bytes` : 'no record');
      await context.close();
    }

    // A press held when the window loses focus, or let go where the page cannot see it, is
    // cancelled: nothing stays held, and the next press is a press again.
    {
      const context = await browser.createBrowserContext();
      const page = await openGame(context, `${url}${query}&simd=1`);
      await page.evaluate(() => {
        TamskHost.runTo(60);
        const M = TamskHost.module, send = M._tamsk_touches, names = ['began', 'moved', 'ended', 'cancelled'];
        window.sentTouches = [];
        // (The module's first call puts its own export in place of the wrapper: put it back.)
        const hook = (phase, n, ids, xs, ys) => {
          window.sentTouches.push(`${names[phase]} ${M.HEAP32[ids >> 2]}`);
          const r = send(phase, n, ids, xs, ys);
          M._tamsk_touches = hook;
          return r;
        };
        M._tamsk_touches = hook;
      });
      const cdp = await page.createCDPSession();
      const mouse = (type, buttons, x = 400, y = 240) =>
        cdp.send('Input.dispatchMouseEvent', { type, x, y, button: type !== 'mouseMoved' || buttons ? 'left' : 'none', buttons,
          clickCount: 1 });
      const sent = async () => page.evaluate(() => window.sentTouches.splice(0).join(', '));
      await mouse('mousePressed', 1);
      await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      await mouse('mouseMoved', 1, 420, 250);
      const afterBlur = await sent();
      await mouse('mouseReleased', 0);
      await mouse('mousePressed', 1);
      await mouse('mouseReleased', 0);
      const nextPress = await sent();
      await mouse('mousePressed', 1);
      await mouse('mouseMoved', 0, 430, 260);
      const missed = await sent();
      check(afterBlur === 'began 0, cancelled 0', 'a press held as the window loses focus is cancelled there', afterBlur);
      check(nextPress === 'began 0, ended 0', 'the next press and release after it are a tap', nextPress);
      check(missed === 'began 0, cancelled 0', 'a mouse moving with its button up lets go of a press', missed);
      await context.close();
    }

    // A PC plays the page as it plays the desktop host: Enter presses each screen's default button
    // into a level, Z raises the scope, the keys steer and Space fires, a left click on the scene
    // fires, the wheel lowers and raises the scope, the right button lowers it.
    {
      const context = await browser.createBrowserContext();
      const page = await openGame(context, `${url}${query}&simd=1`);
      const run = (n) => page.evaluate((f) => TamskHost.runTo(f), n);
      const cdp = await page.createCDPSession();
      const mouse = (type, button, buttons, extra = {}) =>
        cdp.send('Input.dispatchMouseEvent', { type, x: 400, y: 240, button, buttons, clickCount: 1, ...extra });
      const screen = () => page.evaluate(() => TamskHost.screen);
      const scoped = (v) => (v & 3) === 3; // a level played (1), the scope up (2)
      for (let f = 380; f < 760; f += 4) {
        await run(f);
        await page.keyboard.press('Enter');
      }
      await run(800);
      const screens = await page.evaluate(() => [...TamskHost.screens].map((v) => v >> 8));
      const inLevel = await screen();
      check([3, 4, 5, 6].every((s) => screens.includes(s)) && inLevel >> 8 === 7,
        'Enter alone goes from the main menu through the map, the armory and the loading into a level',
        `screens ${[...new Set(screens)].join(' ')}, now ${inLevel >> 8}`);
      await page.keyboard.press('KeyZ');
      await run(805);
      const up = await screen();
      await page.keyboard.down('KeyD');
      await run(830);
      await page.keyboard.up('KeyD');
      await page.keyboard.down('Space');
      await run(842);
      await page.keyboard.up('Space');
      await run(846);
      const keyed = await page.evaluate(() => TamskHost.pcTouches.map((t) => `${t.phase}:${t.id}`));
      check(scoped(up) && ['0:11', '2:11', '0:12', '2:12'].every((t) => keyed.includes(t)),
        'Z raises the scope, D holds the stick and Space the trigger (touches 11 and 12)',
        `flags ${up & 0xff}; ${keyed.join(' ')}`);
      // A key held as the window changes its size presses again at the new size's place.
      await page.evaluate(() => { TamskHost.pcTouches.length = 0; });
      await page.keyboard.down('KeyD');
      await run(847);
      await page.setViewport({ width: 1000, height: 600, deviceScaleFactor: 1 });
      await run(848);
      const across = await page.evaluate(() => TamskHost.pcTouches.filter((t) => t.phase !== 1)
        .map((t) => `${t.phase}:${t.id}@${Math.round(t.x)}`));
      await page.keyboard.up('KeyD');
      await page.setViewport({ width: 800, height: 480, deviceScaleFactor: 1 });
      await run(849);
      const startX = (a) => +a.split('@')[1];
      check(across.length === 3 && /^0:11@/.test(across[0]) && /^2:11@/.test(across[1]) && /^0:11@/.test(across[2]) &&
        Math.abs(startX(across[2]) / startX(across[0]) - 1.25) < 0.01,
        'a key held across a size change lets go of its touch and presses again at the new size\'s place', across.join(' '));
      await page.evaluate(() => { TamskHost.pcTouches.length = 0; });
      await mouse('mouseMoved', 'none', 0);
      await mouse('mousePressed', 'left', 1);
      await run(850);
      await mouse('mouseReleased', 'left', 0);
      await run(852);
      const clicked = await page.evaluate(() => TamskHost.pcTouches.map((t) => `${t.phase}:${t.id}`));
      await mouse('mouseWheel', 'none', 0, { deltaX: 0, deltaY: 120 });
      await run(856);
      const wheelDown = await screen();
      await mouse('mouseWheel', 'none', 0, { deltaX: 0, deltaY: -120 });
      await run(860);
      const wheelUp = await screen();
      await mouse('mousePressed', 'right', 2);
      await mouse('mouseReleased', 'right', 0);
      await run(864);
      const right = await screen();
      check(clicked.join(' ') === '0:12 2:12', 'scoped in, a left click on the scene is the trigger, not a finger',
        clicked.join(' '));
      check(!scoped(wheelDown) && scoped(wheelUp) && !scoped(right),
        'the wheel lowers and raises the scope, the right button lowers it',
        `flags ${wheelDown & 0xff}, ${wheelUp & 0xff}, ${right & 0xff}`);
      // A gamepad (the browser's standard layout), stood in for by the page's own getGamepads.
      await page.evaluate(() => {
        window.pad = { index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
          buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
        Object.defineProperty(navigator, 'getGamepads', { value: () => [window.pad], configurable: true });
        TamskHost.pcTouches.length = 0;
      });
      const pad = (f, change) => page.evaluate((c) => {
        for (const [i, v] of Object.entries(c.buttons || {})) window.pad.buttons[i] = { pressed: v > 0.5, value: v };
        for (const [i, v] of Object.entries(c.axes || {})) window.pad.axes[i] = v;
      }, change).then(() => run(f));
      // As a phone's, this browser's sound waits for a gesture (it lets sound run untouched).
      await page.evaluate(async () => { await TamskHost.audio.ctx.suspend(); TamskHost.audio.ran = false; });
      await pad(870, { buttons: { 2: 1 } }); // X
      await pad(872, { buttons: { 2: 0 } });
      const padUp = await screen();
      const told = await page.evaluate(() => document.getElementById('note').textContent);
      await page.keyboard.press('ShiftLeft');
      const sounding = await page.waitForFunction(() => TamskHost.audio.ctx.state === 'running' &&
        !/gamepad/.test(document.getElementById('note').textContent), { timeout: 5000 }).then(() => true, () => false);
      check(/click or a key/.test(told) && sounding, 'a gamepad player is told that a click or a key starts the sound, and a key does',
        `"${told}"`);
      await pad(880, { axes: { 0: 1 } }); // the left stick right
      await pad(884, { axes: { 0: 0 } });
      await pad(890, { buttons: { 7: 1 } }); // the right trigger
      await pad(894, { buttons: { 7: 0 } });
      const padded = await page.evaluate(() => TamskHost.pcTouches.map((t) => `${t.phase}:${t.id}`));
      await pad(896, { buttons: { 1: 1 } }); // B: the back key pauses the level
      await pad(900, { buttons: { 1: 0 } });
      const paused = await screen();
      check(scoped(padUp) && ['0:11', '2:11', '0:12', '2:12'].every((t) => padded.includes(t)) && !(paused & 1),
        'a gamepad plays as on the desktop: X raises the scope, the stick steers, the right trigger fires, B is back',
        `flags ${padUp & 0xff}, then ${paused & 0xff}; ${padded.join(' ')}`);
      await context.close();
    }

    // A phone held upright is asked to turn (the game is a strip across the middle); held sideways
    // it is not. The first touch asks for the whole screen held sideways, and only the first.
    {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const phone = (width, height) => page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      await phone(390, 844);
      await page.goto(`${url}${query}&simd=1`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.TamskHost && TamskHost.started, { timeout: 60000 });
      const upright = await page.evaluate(() => document.getElementById('note').textContent);
      await phone(844, 390);
      const sideways = await page.waitForFunction(() => !/sideways/.test(document.getElementById('note').textContent),
        { timeout: 5000 }).then(() => true, () => false);
      // What the taps ask the browser for, and whether each was asked while the page had the
      // activation a touch grants at its release only (asked without it, a phone's browser refuses
      // fullscreen and sound, and its back button skips the guard entry). Set up, and waited for,
      // without a user gesture: puppeteer's evaluate lends the page one for five seconds.
      const cdp = await page.createCDPSession();
      const plain = (expression) => cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true })
        .then((r) => r.result.value);
      await plain(`(async () => {
        window.asked = [];
        const ask = (what) => window.asked.push(what + (navigator.userActivation.isActive ? '' : ' without activation'));
        document.documentElement.requestFullscreen = () => { ask('fullscreen'); return Promise.resolve(); };
        screen.orientation.lock = (how) => { ask(how); return Promise.resolve(); };
        const resume = AudioContext.prototype.resume;
        AudioContext.prototype.resume = function () { ask('sound'); return resume.call(this); };
        const push = history.pushState.bind(history);
        history.pushState = (...a) => { ask('back guard'); return push(...a); };
        // This browser lets sound run untouched; a phone's keeps it suspended until a tap.
        if (TamskHost.audio.ctx) { await TamskHost.audio.ctx.suspend(); TamskHost.audio.ran = false; }
        TamskHost.runTo(60);
      })()`);
      for (let waited = 0; waited < 80 && await plain('navigator.userActivation.isActive'); ++waited)
        await new Promise((r) => setTimeout(r, 100));
      for (let i = 0; i < 2; ++i) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 420, y: 200, id: 1 }] });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      }
      const asked = await page.evaluate(() => window.asked);
      const sounding = await page.waitForFunction(() => TamskHost.audio.ctx.state === 'running', { timeout: 5000 })
        .then(() => true, () => false);
      const once = (what) => asked.filter((a) => a === what).length === 1;
      check(/Turn your device sideways/.test(upright), 'a phone held upright is asked to turn sideways', upright);
      check(sideways, 'held sideways, the note goes');
      check(once('fullscreen') && once('landscape'), 'the first touch asks for the whole screen held sideways, once', asked.join(', '));
      check(sounding && asked.includes('sound') && once('back guard') && !asked.some((a) => /without/.test(a)),
        'the first touch starts sound and guards the back button, each asked at its release', asked.join(', '));
      // A phone's dense screen: the game draws at its device pixels up to 960 x 576's count.
      await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      const dense = await page.evaluate(() => { TamskHost.runTo(TamskHost.frames + 2); const f = TamskHost.framebuffer(); return `${f.width}x${f.height}`; });
      check(dense === '960x576', 'on a phone\'s dense screen the game draws at 960 x 576 at most', dense);
      await context.close();
    }

    // The game draws at the size the canvas takes on the screen: a larger window gives it more
    // pixels, a smaller one fewer, a dense screen its device pixels up to about a million; the
    // canvas shows each new size's picture whole. ?size= pins the size.
    {
      const context = await browser.createBrowserContext();
      const page = await openGame(context, `${url}${query}&simd=1`, { width: 1280, height: 800 });
      const sizes = async () => page.evaluate(() => {
        TamskHost.runTo(TamskHost.frames + 2);
        const f = TamskHost.framebuffer(), c = document.getElementById('game');
        const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let differing = f.pixels.length === shown.length ? 0 : -1;
        for (let i = 0; differing >= 0 && i < shown.length; ++i) differing += shown[i] !== f.pixels[i];
        return `${f.width}x${f.height} canvas ${c.width}x${c.height} differing ${differing}`;
      });
      const seen = [await page.evaluate(() => TamskHost.runTo(80)) && await sizes()];
      // A finger down holds the size until it is up: a phone's address bar must not take the stick.
      const cdp = await page.createCDPSession();
      const press = (type) => cdp.send('Input.dispatchMouseEvent', { type, x: 20, y: 20, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
      await press('mousePressed');
      await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
      const held = await sizes();
      await press('mouseReleased');
      seen.push(await sizes());
      await page.setViewport({ width: 800, height: 480, deviceScaleFactor: 2 });
      seen.push(await sizes());
      const resizes = await page.evaluate(() => TamskHost.resizes);
      await context.close();
      const pinnedContext = await browser.createBrowserContext();
      const pinned = await openGame(pinnedContext, `${url}${query}&simd=1&size=800x480`, { width: 1280, height: 800 });
      const pinnedSize = await pinned.evaluate(() => { TamskHost.runTo(4); const f = TamskHost.framebuffer(); return `${f.width}x${f.height}`; });
      await pinnedContext.close();
      check(seen.join(', ') === '1280x768 canvas 1280x768 differing 0, 1000x600 canvas 1000x600 differing 0, ' +
        '1280x768 canvas 1280x768 differing 0' && resizes === 2,
        'the game draws at the canvas\'s size on the screen (1280 x 768, 1000 x 600, a dense 800 x 480 capped at 1280 x 768)',
        seen.join(', ') + `; ${resizes} resizes`);
      check(pinnedSize === '800x480', '?size= pins the size the game draws at', pinnedSize);
      check(/^1280x768 canvas 1280x768 /.test(held), 'a finger down holds the size until it is up', held);
    }

    // Two pages of the game in one browser: the second waits, saying why, and starts once the
    // first is closed (both playing, the one saving last would put its older progress over the
    // other's).
    {
      const context = await browser.createBrowserContext();
      const first = await openGame(context, `${url}${query}&simd=1`);
      const second = await context.newPage();
      await second.setViewport({ width: 800, height: 480, deviceScaleFactor: 1 });
      await second.goto(`${url}${query}&simd=1`, { waitUntil: 'load' });
      const waits = await second.waitForFunction(() => window.TamskHost && TamskHost.waiting, { timeout: 20000 })
        .then(() => true, () => false);
      const s = await second.evaluate(() => ({ started: TamskHost.started, note: document.getElementById('note').textContent }));
      check(waits && !s.started && /open in another tab/.test(s.note), 'a second page of the game waits while the first plays',
        s.note);
      await first.close();
      const starts = await second.waitForFunction(() => TamskHost.started && !TamskHost.waiting &&
        !/another tab/.test(document.getElementById('note').textContent), { timeout: 60000 }).then(() => true, () => false);
      check(starts, 'it starts once the first page is closed');
      await context.close();
    }

    // A frame that fails after writing the record: the page stops, says so, and the record still
    // goes to IndexedDB (a reload would otherwise find the one before).
    {
      const context = await browser.createBrowserContext();
      const page = await openGame(context, `${url}${query}&simd=1`);
      page.removeAllListeners('console'); // the page reports the made-up failure: expected here
      const r = await page.evaluate(async () => {
        TamskHost.runTo(60);
        const M = TamskHost.module, before = TamskHost.saves;
        M._tamsk_frame = () => { M.FS.writeFile('/save/record.sav', new Uint8Array([1, 2, 3])); throw new Error('a trap'); };
        TamskHost.runTo(61);
        const synced = await TamskHost.whenSynced();
        return { ended: TamskHost.ended, saves: TamskHost.saves - before, total: TamskHost.saves, synced,
          note: document.getElementById('note').textContent };
      });
      check(r.ended && /stopped after an error/.test(r.note) && r.saves === 1 && r.synced === r.total,
        'a frame that fails after a save stops the page and still keeps the record', JSON.stringify(r));
      await context.close();
    }

    // Bad surroundings: no IndexedDB, no resource package. The game runs and says so.
    {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('blocked', 'SecurityError'); } });
      });
      await page.goto(`${url}${query}`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.TamskHost && TamskHost.started, { timeout: 60000 });
      await page.evaluate(() => TamskHost.runTo(450));
      const s = await page.evaluate(() => ({ note: document.getElementById('note').textContent, frames: TamskHost.frames,
        fb: !!TamskHost.framebuffer() }));
      check(s.frames === 450 && s.fb && /not be kept/.test(s.note), 'without IndexedDB the game runs and says progress is not kept', s.note);
      await context.close();
    }
    {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setRequestInterception(true);
      page.on('request', (r) => (r.url().endsWith('/res.data') ? r.respond({ status: 404, body: 'missing' }) : r.continue()));
      await page.goto(`${url}${query}`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.TamskHost && TamskHost.started, { timeout: 60000 });
      await page.evaluate(() => TamskHost.runTo(60));
      const s = await page.evaluate(() => ({ note: document.getElementById('note').textContent, frames: TamskHost.frames,
        missing: TamskHost.logLines.some((l) => /missing/.test(l)) }));
      check(s.frames === 60 && /could not be loaded/.test(s.note), 'without its resource package the game runs and says so', s.note);
      await context.close();
    }

    // Figures: what a first visit downloads, how soon the first frame shows on the real clock.
    const size = (f) => fs.statSync(path.join(opt.site, f)).size;
    const page = ['index.html', 'tamsk-web.js', 'tamsk.js', 'tamsk.wasm', 'res-data.js', 'res.data'].reduce((s, f) => s + size(f), 0);
    const music = fs.readdirSync(path.join(opt.site, 'music')).reduce((s, f) => s + size(path.join('music', f)), 0);
    console.log(`figure: download ${(page / 1e6).toFixed(2)} MB before the first frame (tamsk.wasm ${(size('tamsk.wasm') / 1e3).toFixed(0)} kB,` +
      ` res.data ${(size('res.data') / 1e6).toFixed(2)} MB), sounds ${(music / 1e6).toFixed(2)} MB fetched once the game runs`);
    {
      const context = await browser.createBrowserContext();
      const p = await context.newPage();
      await p.setViewport({ width: 800, height: 480 });
      await p.goto(`${url}?date=${opt.date}`, { waitUntil: 'load' });
      await p.waitForFunction(() => window.TamskHost && TamskHost.firstFrameMs !== null, { timeout: 60000 });
      const first = await p.evaluate(() => TamskHost.firstFrameMs);
      console.log(`figure: first frame ${first.toFixed(0)} ms after navigation (local server, real clock)`);
      await p.waitForFunction(() => TamskHost.frames >= 60, { timeout: 60000 });
      const rate = await p.evaluate(async () => {
        const f0 = TamskHost.frames, t0 = performance.now();
        await new Promise((r) => setTimeout(r, 2000));
        return (TamskHost.frames - f0) / ((performance.now() - t0) / 1000);
      });
      check(rate > 20 && rate < 40, 'the real clock runs about 30 game frames a second', rate.toFixed(1));
      const ahead = await p.evaluate(() => TamskHost.decodedAhead);
      check(ahead > 0, 'with the real clock too, pictures are decoded in the time between frames', `${ahead}`);
      await context.close();
    }
    const mean = (xs, [a, b]) => xs.slice(a, b).reduce((s, x) => s + x, 0) / (b - a);
    const rows = Object.entries(opt.states).map(([name, span]) => {
      const n = mean(native.frameMs, span), w = mean(results.simd128.frameMs, span), sc = mean(results.scalar.frameMs, span);
      return `${name} ${n.toFixed(2)} ms: ${(w / n).toFixed(2)} (SIMD128) ${(sc / n).toFixed(2)} (scalar)`;
    });
    console.log(`figure: frame time browser / native by state (native ms first): ${rows.join('; ')}`);
    const slowest = (ms) => ms.map((v, i) => [v, i]).sort((a, b) => b[0] - a[0]).slice(0, 3)
      .map(([v, i]) => `${v.toFixed(1)} ms (frame ${i})`).join(', ');
    console.log(`figure: slowest frames in the browser (SIMD128): ${slowest(results.simd128.frameMs)}; ` +
      `over 16 ms: ${results.simd128.frameMs.filter((v) => v > 16).length} of ${results.simd128.frameMs.length}; ` +
      `${results.simd128.decodedAhead} pictures decoded between frames; module memory ${results.simd128.heapMiB} MiB`);
    const per = (ms) => (ms / opt.frames).toFixed(3);
    console.log(`figure: ${opt.frames} frames of the script: browser ${per(results.simd128.gameMs)} ms/frame (SIMD128), ` +
      `${per(results.scalar.gameMs)} ms/frame (scalar); tamsk-run ${per(native.ms)} ms/frame with its start-up`);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  console.log(failures ? `tamsk: browser test: ${failures} check(s) failed` : 'tamsk: browser test passed');
  return failures ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => { console.error(`tamsk: browser test: ${e.stack || e}`); process.exit(1); });

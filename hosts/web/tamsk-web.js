// tamsk-web.js: the web host: loads the packed resources and the game module (SIMD128 where the
// browser has it), keeps the save folder in IndexedDB, runs 30 game frames a second off
// requestAnimationFrame, presents each frame on the canvas, turns pointer events, keys (the desktop
// host's PC controls among them) and page visibility into the game's input, and plays music and
// effects through WebAudio.
// Switches come from the address: ?music=0&logo=0&moregames=0, ?size=WxH (the size the game draws
// at, else the canvas's on the screen), ?date=YYYYMMDD (a pinned "today"), ?simd=0 (the scalar
// module), ?fullscreen=0 (a first touch does not ask for the whole screen), ?clock=manual (frames
// only when asked: the browser test).
'use strict';

(function () {
  const TOUCH_BEGAN = 0, TOUCH_MOVED = 1, TOUCH_ENDED = 2, TOUCH_CANCELLED = 3;
  const KEY_BACK = 1, KEY_MENU = 2;
  const TAMSK_OK = 0, TAMSK_QUIT = 1;
  const FRAME_MS = 1000 / 30;
  const IDLE_MARGIN_MS = 8;
  const SAVE_DIR = '/save';
  const SAVE_FILE = '/save/record.sav';

  const params = new URLSearchParams(location.search);
  // A switch is on unless the address says 0 (or off/false/no): missing switches count as on.
  const on = (name) => !/^(0|off|false|no)$/i.test(params.get(name) || '');
  const size = /^(\d+)x(\d+)$/.exec(params.get('size') || '');
  const options = {
    music: on('music'),
    logo: on('logo'),
    moreGames: on('moregames'),
    width: size ? Math.max(16, Math.min(4096, +size[1])) : 800,
    height: size ? Math.max(16, Math.min(4096, +size[2])) : 480,
    date: /^\d{8}$/.test(params.get('date') || '') ? +params.get('date') : 0,
    simd: on('simd'),
    fullscreen: on('fullscreen'),
    manualClock: params.get('clock') === 'manual',
  };

  const canvas = document.getElementById('game');
  const noteLine = document.getElementById('note');
  const notes = new Set();
  function showNotes() {
    noteLine.textContent = Array.from(notes).join(' · ');
  }
  function note(text) {
    notes.add(text);
    showNotes();
  }
  function unnote(text) {
    notes.delete(text);
    showNotes();
  }

  // ---- the host object the module's callbacks reach (WebMain.cpp) ----

  const host = {
    options,
    logLines: [],
    started: false,
    ended: false,
    frames: 0,
    frameMs: [],     // how long each frame took (manual clock only: the browser test's figures)
    firstFrameMs: null,
    presents: 0,     // pictures asked to be shown,
    copied: 0,       // and of them copied to the canvas (a repeated picture is not)
    resizes: 0,      // times the game took another size (the canvas did on the screen)
    saves: 0,        // record writes seen
    syncedSaves: 0,  // of them, written through to IndexedDB
    storage: 'pending',
    waiting: false,  // for another page of the game to close (see ownTheRecord)
    decodedAhead: 0, // pictures decoded between frames (see decodeAhead)
    loadingSeen: [], // the download's progress notes, as shown
    screen: 0,       // the game's screen and controls after the last frame: state * 256 + flags
    screens: new Set(), // every such value seen (the browser test's)
    pcTouches: [],   // the last touches the keys, wheel and mouse buttons made: {frame, phase, id, x, y}
    module: null,
    simd: false,
    log(line) {
      host.logLines.push(line);
      // Faults the game reports go out as errors, so they stand out in the console.
      if (/Assert failed|cannot|missing|not saved|damaged/i.test(line)) console.warn('[tamsk] ' + line);
      else console.log('[tamsk] ' + line);
    },
    today() {
      if (options.date) return options.date;
      const d = new Date();
      return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
    },
    // A host method: its int answer (0 for a void one), or null when the host has none.
    callStatic(method, signature, arg) {
      switch (method + signature) {
        case 'GetMusicEnabled()I': return options.music ? 1 : 0;
        case 'getLogoEnabled()I': return options.logo ? 1 : 0;
        case 'getMoreGameEnabled()I': return options.moreGames ? 1 : 0;
        case 'openAD(I)V': return 0; // no advertising on the web
        case 'openUrl(I)V':
          console.log('[tamsk-web] the host would open link ' + arg + ' (more games) here');
          return 0;
        case 'exitGame()V':
          askToLeave();
          return 0;
        default: return null;
      }
    },
    audio: null,
    pcTouch(phase, id, x, y) {
      host.pcTouches.push({ frame: host.frames, phase, id, x, y });
      if (host.pcTouches.length > 200) host.pcTouches.shift();
    },
  };
  window.TamskHost = host;

  // ---- audio: WebAudio, started by the first tap or key ----

  // The volumes, as the desktop host keeps them in its settings: here in the browser's storage
  // (none in a private window: then for this visit only).
  const VOLUMES = 'tamsk-volumes';
  function loadVolumes() {
    const v = { music: 100, effects: 100, muted: false };
    try {
      const got = JSON.parse(localStorage.getItem(VOLUMES) || 'null');
      const level = (x) => (Number.isInteger(x) && x >= 0 && x <= 100 ? x : null);
      if (got && typeof got === 'object') {
        if (level(got.music) !== null) v.music = got.music;
        if (level(got.effects) !== null) v.effects = got.effects;
        if (typeof got.muted === 'boolean') v.muted = got.muted;
      }
    } catch (e) { /* no storage, or a damaged entry: the defaults */ }
    return v;
  }
  function saveVolumes(v) {
    try { localStorage.setItem(VOLUMES, JSON.stringify(v)); } catch (e) { /* no storage */ }
  }

  class WebAudio {
    constructor() {
      this.ctx = null;
      this.failed = false;
      this.buffers = new Map(); // path -> Promise of an AudioBuffer (null when it cannot be had)
      this.bytes = new Map();   // path -> Promise of a sound's file bytes fetched ahead, until decoded
      this.ahead = null;        // Promise of fetchAhead's work: how many sounds it fetched
      this.fetchedAtPlay = 0;   // sounds whose bytes were fetched only when played: for the browser test
      this.music = null;        // {path, loop, buffer, source, startedAt, offset, paused}
      this.effects = new Map(); // id -> {path, loop, buffer, source, startedAt, offset, paused, stopped}
      this.nextId = 1;
      this.ended = false;
      this.ran = false; // the context has run: sound is allowed on this page
      this.started = 0; // sounds that reached the speakers: for the browser test
      this.volumes = loadVolumes(); // {music, effects: 0..100, muted}, kept in the browser
      this.gains = null; // {music, effects}: GainNodes before the speakers
    }
    setVolumes(v) {
      this.volumes = v;
      saveVolumes(v);
      if (!this.gains) return;
      this.gains.music.gain.value = v.muted ? 0 : v.music / 100;
      this.gains.effects.gain.value = v.muted ? 0 : v.effects / 100;
    }
    // Made while the game loads, before any tap: the first one a browser makes can take tens of
    // milliseconds (its audio service starts), which would stall the tap that asks for sound. Most
    // browsers keep it suspended until a tap or key lets it run (see unlock).
    prepare() {
      if (this.ctx || this.failed || this.ended) return;
      try {
        const Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) throw new Error('no WebAudio in this browser');
        this.ctx = new Ctx();
      } catch (e) {
        this.failed = true;
        console.warn('[tamsk-web] no sound: ' + e.message);
        note('No sound in this browser.');
        return;
      }
      try {
        this.gains = { music: this.ctx.createGain(), effects: this.ctx.createGain() };
        this.gains.music.connect(this.ctx.destination);
        this.gains.effects.connect(this.ctx.destination);
        this.setVolumes(this.volumes);
      } catch (e) {
        this.gains = null; // sound at full volume rather than none
      }
      this.ctx.onstatechange = () => {
        if (!this.ctx || this.ctx.state !== 'running') return;
        this.ran = true;
        unnote(PAD_SOUND);
        this.startMusic();
      };
    }
    // Browsers let sound start only from an input event that grants activation: a press of a
    // mouse or key, but the release of a touch (a touch's press grants nothing).
    unlock() {
      this.prepare();
      if (!this.ctx || this.ended || document.hidden || this.ctx.state === 'running' || !hasActivation()) return;
      // (One tap sends several such events: asking again while the first is answered is harmless.)
      this.ctx.resume().then(() => { if (this.ctx && this.ctx.state === 'running') this.ran = true; }, () => {});
    }
    // Sound is heard once the context has run (after a tap, or at once where the browser lets it);
    // what the game plays before that plays nothing, rather than all at once at the first tap.
    audible() {
      return !!this.ctx && (this.ran || this.ctx.state === 'running');
    }
    // The sounds are small files: fetched at their first play, each would come a round trip late
    // on a real connection (the first shot heard after it hit). Once the game runs, their bytes are
    // fetched ahead, effects before music, two at a time; decoding stays at the first play, a few
    // milliseconds (decoded, all of them would take tens of megabytes).
    fetchAhead() {
      if (this.ahead) return this.ahead;
      if (this.failed || this.ended) return (this.ahead = Promise.resolve(0));
      const isMusic = (p) => (/\/bg_[^/]*$/.test(p) ? 1 : 0);
      this.ahead = fetch('music/sounds.json')
        .then((r) => { if (!r.ok) throw new Error('HTTP ' + r.status); return r.json(); })
        .then(async (names) => {
          const paths = (Array.isArray(names) ? names : []).filter((n) => typeof n === 'string' && /^[\w.-]+$/.test(n))
            .map((n) => 'music/' + n).sort((a, b) => isMusic(a) - isMusic(b));
          let next = 0, fetched = 0;
          const worker = async () => {
            while (next < paths.length && !this.ended) {
              const path = paths[next++];
              if (this.buffers.has(path) || this.bytes.has(path)) continue;
              const got = this.fetchBytes(path, { priority: 'low' }).catch(() => null);
              this.bytes.set(path, got);
              if (await got) ++fetched;
            }
          };
          await Promise.all([worker(), worker()]);
          return fetched;
        })
        .catch((e) => { console.warn('[tamsk-web] sounds are fetched when first played: ' + (e && e.message || e)); return 0; });
      return this.ahead;
    }
    fetchBytes(path, init) {
      return fetch(path, init).then((r) => { if (!r.ok) throw new Error('HTTP ' + r.status); return r.arrayBuffer(); });
    }
    load(path) {
      let p = this.buffers.get(path);
      if (!p) {
        // The bytes fetched ahead are decoded once (decoding takes them over); a fetch ahead that
        // failed is tried again here.
        const ahead = this.bytes.get(path);
        this.bytes.delete(path);
        const atPlay = () => { ++this.fetchedAtPlay; return this.fetchBytes(path); };
        p = (ahead ? ahead.then((b) => b || atPlay()) : atPlay())
          .then((bytes) => new Promise((resolve, reject) => this.ctx.decodeAudioData(bytes, resolve, reject)))
          .catch((e) => { console.warn('[tamsk-web] cannot play ' + path + ': ' + (e && e.message || e)); return null; });
        this.buffers.set(path, p);
      }
      return p;
    }
    // Starts a sound's buffer from its offset; the track object holds what pause needs.
    startSource(track, onEnded) {
      const src = this.ctx.createBufferSource();
      src.buffer = track.buffer;
      src.loop = track.loop;
      track.via = this.gains ? (track === this.music ? this.gains.music : this.gains.effects) : this.ctx.destination;
      src.connect(track.via);
      const offset = track.buffer.duration > 0 ? track.offset % track.buffer.duration : 0;
      src.start(0, offset);
      ++this.started;
      track.startedAt = this.ctx.currentTime - offset;
      track.source = src;
      src.onended = () => { if (track.source === src) { track.source = null; if (onEnded) onEnded(); } };
    }
    position(track) {
      if (!track.source) return track.offset;
      const t = this.ctx.currentTime - track.startedAt;
      return track.loop && track.buffer.duration > 0 ? t % track.buffer.duration : t;
    }
    halt(track) {
      if (!track.source) return;
      const src = track.source;
      track.source = null;
      try { src.stop(); } catch (e) { /* already stopped */ }
    }
    startMusic() {
      const m = this.music;
      if (!m || !this.audible() || m.paused || m.source) return;
      this.load(m.path).then((buffer) => {
        if (this.music !== m || !buffer || m.paused || m.source) return;
        m.buffer = buffer;
        this.startSource(m);
      });
    }
    musicPlay(path, loop) {
      if (this.ended) return;
      if (this.music) this.halt(this.music);
      this.music = { path, loop, buffer: null, source: null, startedAt: 0, offset: 0, paused: false };
      this.startMusic();
    }
    musicStop(release) {
      if (!this.music) return;
      this.halt(this.music);
      if (release) this.buffers.delete(this.music.path);
      this.music = null;
    }
    musicPause() {
      const m = this.music;
      if (!m || m.paused) return;
      if (m.source) m.offset = this.position(m);
      this.halt(m);
      m.paused = true;
    }
    musicResume() {
      const m = this.music;
      if (!m || !m.paused) return;
      m.paused = false;
      this.startMusic();
    }
    effectPlay(path, loop) {
      if (this.ended) return -1;
      const id = this.nextId++;
      if (!this.audible()) return id; // before the first tap: a valid id that plays nothing
      const fx = { path, loop, buffer: null, source: null, startedAt: 0, offset: 0, paused: false };
      this.effects.set(id, fx);
      this.load(path).then((buffer) => {
        if (this.effects.get(id) !== fx || !buffer) { this.effects.delete(id); return; }
        fx.buffer = buffer;
        if (!fx.paused) this.startSource(fx, () => this.effects.delete(id));
      });
      return id;
    }
    effectStop(id) {
      const fx = this.effects.get(id);
      if (!fx) return;
      this.halt(fx);
      this.effects.delete(id);
    }
    effectStopAll() {
      for (const id of Array.from(this.effects.keys())) this.effectStop(id);
    }
    effectPauseAll() {
      for (const fx of this.effects.values()) {
        if (fx.paused) continue;
        if (fx.source) fx.offset = this.position(fx);
        this.halt(fx);
        fx.paused = true;
      }
    }
    effectResumeAll() {
      for (const [id, fx] of this.effects) {
        if (!fx.paused) continue;
        fx.paused = false;
        if (fx.buffer) this.startSource(fx, () => this.effects.delete(id));
      }
    }
    end() {
      this.musicStop(true);
      this.effectStopAll();
      this.ended = true;
      if (this.ctx) this.ctx.close().catch(() => {});
    }
    // The page went out of sight: the game pauses its music itself; this silences the rest.
    setHidden(hidden) {
      if (!this.ctx) return;
      (hidden ? this.ctx.suspend() : this.ctx.resume()).catch(() => {});
    }
  }
  host.audio = new WebAudio();

  // Whether the input event being handled lets the page start sound, go fullscreen or add a
  // history entry that the back button keeps (where the browser can say; elsewhere, try).
  function hasActivation() {
    const ua = navigator.userActivation;
    return !ua || ua.isActive;
  }
  // The events that may grant it: a mouse or key press, a touch's release.
  const GESTURES = ['pointerdown', 'pointerup', 'touchend', 'keydown', 'click'];
  for (const type of GESTURES) window.addEventListener(type, () => host.audio.unlock(), true);

  // ---- the canvas: the game's shape, as large as the window allows ----

  function layout() {
    const vw = window.innerWidth, vh = window.innerHeight;
    const scale = Math.min(vw / options.width, vh / options.height);
    const w = Math.max(1, Math.floor(options.width * scale)), h = Math.max(1, Math.floor(options.height * scale));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((vw - w) / 2) + 'px';
    canvas.style.top = Math.floor((vh - h) / 2) + 'px';
  }
  canvas.width = options.width;
  canvas.height = options.height;

  // The game draws at the size the canvas takes on the screen (its CSS size in device pixels), so
  // that a large window or a dense screen is sharp, up to about a million pixels (960 x 576's on a
  // touch screen: a phone has far less time per pixel than a PC). ?size=WxH pins the size.
  function pictureSize() {
    const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    const MOST_PIXELS = coarse ? 960 * 576 : 1280 * 768;
    if (size) return { width: options.width, height: options.height };
    const dpr = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
    const vw = window.innerWidth, vh = window.innerHeight;
    const scale = Math.min(vw / options.width, vh / options.height) * dpr;
    let w = options.width * scale, h = options.height * scale;
    if (w * h > MOST_PIXELS) {
      const k = Math.sqrt(MOST_PIXELS / (w * h));
      w *= k;
      h *= k;
    }
    return { width: Math.max(16, Math.min(4096, Math.floor(w))), height: Math.max(16, Math.min(4096, Math.floor(h))) };
  }

  // ---- phones and tablets: the game is played sideways, on the whole screen ----

  // On a touch screen held upright the game is a strip across the middle: the page asks for the
  // device to be turned. The first touch asks for the whole screen, held sideways, where the
  // browser allows it (Android's do; an iPhone's has no fullscreen for pages, the note is all).
  const TURN = 'Turn your device sideways to play: the game is played in landscape.';
  function checkOrientation() {
    const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (coarse && window.innerHeight > window.innerWidth) note(TURN);
    else unnote(TURN);
  }
  // At the end of the first touch: its start grants the page nothing to ask with.
  let askedFullscreen = !options.fullscreen;
  function fillTheScreen(e) {
    if (askedFullscreen || e.pointerType !== 'touch' || !hasActivation()) return;
    askedFullscreen = true; // once: a player who leaves fullscreen is not asked again
    const page = document.documentElement;
    if (document.fullscreenElement || typeof page.requestFullscreen !== 'function') return;
    page.requestFullscreen({ navigationUI: 'hide' }).then(() => {
      const o = screen.orientation;
      if (o && typeof o.lock === 'function') return o.lock('landscape');
      return undefined;
    }).catch(() => { /* refused, or no orientation lock here: the page still fits the window */ });
  }
  window.addEventListener('pointerup', fillTheScreen, true);

  layout();
  checkOrientation();
  window.addEventListener('resize', () => {
    layout();
    checkOrientation();
  });
  const ctx2d = canvas.getContext('2d', { alpha: false });

  // The framebuffer serial whose picture the canvas shows: a screen at rest repeats its picture,
  // and copying it again is a whole frame's worth of bytes for nothing.
  let shown = 0;
  canvas.addEventListener('contextrestored', () => { shown = 0; }); // a dropped canvas comes back blank
  function present() {
    const M = host.module;
    ++host.presents;
    const serial = M._tamsk_framebuffer_serial();
    if (serial !== 0 && serial === shown) return;
    const p = M._malloc(20);
    const fb = M._tamsk_framebuffer(p, p + 4, p + 8);
    // Only the rows that changed since the picture the canvas shows (all of them for none).
    M._tamsk_framebuffer_rows(shown, p + 12, p + 16);
    const w = M.HEAP32[p >> 2], h = M.HEAP32[(p + 4) >> 2], stride = M.HEAP32[(p + 8) >> 2];
    const top = M.HEAP32[(p + 12) >> 2], bottom = M.HEAP32[(p + 16) >> 2];
    M._free(p);
    if (!fb || w <= 0 || h <= 0) return;
    let pixels;
    if (stride === w * 4) {
      pixels = new Uint8ClampedArray(M.HEAPU8.buffer, fb, w * h * 4);
    } else {
      pixels = new Uint8ClampedArray(w * h * 4);
      for (let y = 0; y < h; ++y) pixels.set(M.HEAPU8.subarray(fb + y * stride, fb + y * stride + w * 4), y * w * 4);
    }
    if (top < bottom) ctx2d.putImageData(new ImageData(pixels, w, h), 0, 0, 0, top, w, bottom - top);
    shown = serial;
    ++host.copied;
    if (host.firstFrameMs === null) host.firstFrameMs = performance.now();
  }

  // ---- the save folder: IndexedDB through IDBFS ----

  let lastSaveStamp = null;
  function saveStamp() {
    try {
      const st = host.module.FS.stat(SAVE_FILE);
      return st.mtime.getTime() + ':' + st.size + ':' + st.ino;
    } catch (e) {
      return null;
    }
  }
  let syncing = null;
  function syncSave() {
    if (host.storage !== 'indexeddb') return Promise.resolve();
    const wanted = host.saves;
    const run = () => new Promise((resolve) => {
      host.module.FS.syncfs(false, (err) => {
        if (err) {
          console.warn('[tamsk-web] cannot write the save folder to IndexedDB: ' + err);
          note('Progress will not be kept in this browser.');
        } else if (wanted > host.syncedSaves) {
          host.syncedSaves = wanted;
        }
        resolve();
      });
    });
    // One sync at a time, in order: a later save never waits behind nothing.
    syncing = (syncing || Promise.resolve()).then(run);
    return syncing;
  }
  // After every frame: a new record on disk goes to IndexedDB straight away.
  function checkSave() {
    const stamp = saveStamp();
    if (stamp !== null && stamp !== lastSaveStamp) {
      lastSaveStamp = stamp;
      host.saves++;
      syncSave();
    }
  }
  host.whenSynced = () => (syncing || Promise.resolve()).then(() => host.syncedSaves);

  function mountSave(M) {
    M.FS.mkdir(SAVE_DIR);
    let idb = null;
    try { idb = window.indexedDB || null; } catch (e) { idb = null; }
    if (!idb) {
      host.storage = 'memory';
      note('Progress will not be kept: this browser gives the page no storage.');
      return;
    }
    M.FS.mount(M.IDBFS, {}, SAVE_DIR);
    M.addRunDependency('tamsk-save');
    M.FS.syncfs(true, (err) => {
      if (err) {
        host.storage = 'memory';
        console.warn('[tamsk-web] no IndexedDB (private mode?): ' + err);
        note('Progress will not be kept: this browser blocks the page\'s storage.');
      } else {
        host.storage = 'indexeddb';
      }
      lastSaveStamp = saveStamp();
      M.removeRunDependency('tamsk-save');
    });
  }

  // ---- input: pointers (mouse, pen, every finger) as touches, keys, visibility ----

  // pointerId -> the game's finger: its id and where the game last saw it.
  const fingers = new Map();
  function fingerFor(pointerId) {
    const used = new Set(Array.from(fingers.values(), (f) => f.id));
    let id = 0;
    while (used.has(id)) ++id;
    const f = { id, x: 0, y: 0 };
    fingers.set(pointerId, f);
    return f;
  }
  let touchBuf = 0;
  // At the event's position, or where the finger was when there is none.
  function sendTouch(phase, f, e) {
    const M = host.module;
    if (!host.started || host.ended || !M) return;
    if (e) {
      const g = gamePoint(e);
      f.x = g.x;
      f.y = g.y;
    }
    if (!touchBuf) touchBuf = M._malloc(12);
    M.HEAP32[touchBuf >> 2] = f.id;
    M.HEAPF32[(touchBuf + 4) >> 2] = f.x;
    M.HEAPF32[(touchBuf + 8) >> 2] = f.y;
    M._tamsk_touches(phase, 1, touchBuf, touchBuf + 4, touchBuf + 8);
  }
  // A pointer whose release the page never saw (the window lost focus while it was held, or its
  // capture went): cancelled, so that nothing stays held and half a tap does nothing.
  function cancelPointer(pointerId) {
    const f = fingers.get(pointerId);
    if (!f) return;
    fingers.delete(pointerId);
    sendTouch(TOUCH_CANCELLED, f, null);
  }
  function cancelAllPointers() {
    for (const pointerId of Array.from(fingers.keys())) cancelPointer(pointerId);
  }
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse') {
      pc.pointer = gamePoint(e);
      if (e.button === 2) { // the right button raises or lowers the scope, as on the desktop
        e.preventDefault();
        pc.scope = true;
        return;
      }
      if (e.button !== 0) return;
      // Scoped in, a click off the level's buttons pulls the trigger rather than touching there.
      if (host.started && !host.ended && host.module._web_click_fires(pc.pointer.x, pc.pointer.y)) {
        e.preventDefault();
        canvas.focus({ preventScroll: true });
        pc.mouseFire = pc.firePressed = true;
        return;
      }
    }
    cancelPointer(e.pointerId); // still held: its release went astray
    e.preventDefault();
    canvas.focus({ preventScroll: true });
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is already gone */ }
    sendTouch(TOUCH_BEGAN, fingerFor(e.pointerId), e);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerType === 'mouse') pc.pointer = gamePoint(e);
    if (!fingers.has(e.pointerId)) return;
    e.preventDefault();
    // A mouse moving with its button up was let go where the page could not see it.
    if (e.pointerType === 'mouse' && !(e.buttons & 1)) return cancelPointer(e.pointerId);
    sendTouch(TOUCH_MOVED, fingers.get(e.pointerId), e);
  });
  const lift = (phase) => (e) => {
    const f = fingers.get(e.pointerId);
    if (!f) return;
    e.preventDefault();
    fingers.delete(e.pointerId);
    sendTouch(phase, f, e);
  };
  // (On the window: the trigger's button may come up off the game.)
  window.addEventListener('pointerup', (e) => { if (e.pointerType === 'mouse' && e.button === 0) pc.mouseFire = false; });
  canvas.addEventListener('pointerup', lift(TOUCH_ENDED));
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault(); // the page does not scroll under the game
    if (e.deltaY) pc.zoom += e.deltaY < 0 ? 1 : -1;
  }, { passive: false });
  canvas.addEventListener('pointercancel', lift(TOUCH_CANCELLED));
  canvas.addEventListener('lostpointercapture', (e) => cancelPointer(e.pointerId));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  function key(code) {
    if (host.started && !host.ended) host.module._tamsk_key(code);
  }
  window.addEventListener('keydown', (e) => {
    if (pcKey(e, true) || soundKey(e)) return;
    if (e.repeat) return;
    if (e.key === 'Escape' || e.key === 'Backspace') { e.preventDefault(); key(KEY_BACK); }
    else if (e.key === 'F1' || e.key === 'ContextMenu') { e.preventDefault(); key(KEY_MENU); }
  });
  window.addEventListener('keyup', (e) => { pcKey(e, false); });

  // ---- a PC's keys, wheel and mouse buttons, as the desktop host has them ----

  // Held keys steer and hold the trigger; presses raise or lower the scope and press the screen's
  // default button. The module's mapper (the desktop host's) makes them the touches a phone player
  // would make, where the game says its controls are: nothing here knows where a button lies.
  const STEER = {
    KeyW: [0, -1], ArrowUp: [0, -1], KeyS: [0, 1], ArrowDown: [0, 1],
    KeyA: [-1, 0], ArrowLeft: [-1, 0], KeyD: [1, 0], ArrowRight: [1, 0],
  };
  const PRESS = { KeyZ: 'scope', Enter: 'confirm', NumpadEnter: 'confirm', KeyR: 'reload' };
  const pc = {
    keys: new Set(), // steering keys and Space held
    scope: false, confirm: false, reload: false, zoom: 0, // since the last frame
    firePressed: false, // a press shorter than a frame still fires once
    mouseFire: false, // the left button held as the trigger
    pointer: null, // the mouse in game pixels, once it has been over the game
  };
  function gamePoint(e) {
    const r = canvas.getBoundingClientRect();
    return { x: (e.clientX - r.left) * (canvas.width / r.width), y: (e.clientY - r.top) * (canvas.height / r.height) };
  }
  // Whether the key is one of these (then it is the game's, not the page's).
  function pcKey(e, down) {
    const code = e.code;
    if (!down) { // a release always lets go, whatever else was held or shown meanwhile
      pc.keys.delete(code);
      return false;
    }
    if (e.ctrlKey || e.metaKey || e.altKey || leave.classList.contains('shown')) return false;
    if (STEER[code] || code === 'Space') {
      e.preventDefault(); // arrows and Space would scroll the page
      if (!pc.keys.has(code)) {
        pc.keys.add(code);
        if (code === 'Space') pc.firePressed = true;
      }
      return true;
    }
    const what = PRESS[code];
    if (!what) return false;
    e.preventDefault();
    if (!e.repeat) pc[what] = true;
    return true;
  }
  // Gamepads in the browser's standard layout, as the desktop host has them: A the default button
  // and the trigger, B (or Back) the back key, Start the menu key, X, the left shoulder or the left
  // trigger the scope, the left stick or the d-pad steer, the right trigger fires.
  const padsWere = new Map(); // gamepad index -> its buttons down at the last frame
  const PAD_SOUND = 'Sound starts with a click or a key: browsers do not let a gamepad start it.';
  function padInput() {
    const out = { sx: 0, sy: 0, fire: false, scope: false, confirm: false };
    let pads = [];
    try { pads = typeof navigator.getGamepads === 'function' ? Array.from(navigator.getGamepads() || []) : []; } catch (e) { pads = []; }
    const seen = new Set();
    for (const p of pads) {
      if (!p || !p.connected || p.mapping !== 'standard') continue;
      seen.add(p.index);
      const now = Array.from(p.buttons, (b) => !!b && (b.pressed || b.value > 0.5));
      const was = padsWere.get(p.index) || [];
      padsWere.set(p.index, now);
      const pressed = (i) => !!now[i] && !was[i];
      // A gamepad's buttons let no page start sound: the player is told what does.
      if (now.some((b, i) => b && !was[i]) && host.audio.ctx && !host.audio.audible()) note(PAD_SOUND);
      if (leave.classList.contains('shown')) { // the page's question to leave: A yes, B no
        if (pressed(0)) document.getElementById('leave-yes').click();
        else if (pressed(1) || pressed(8)) document.getElementById('leave-no').click();
        continue;
      }
      const dead = 0.25;
      const shaped = (a) => (a > dead ? (a - dead) / (1 - dead) : a < -dead ? (a + dead) / (1 - dead) : 0);
      out.sx += shaped(p.axes[0] || 0) + (now[15] ? 1 : 0) - (now[14] ? 1 : 0);
      out.sy += shaped(p.axes[1] || 0) + (now[13] ? 1 : 0) - (now[12] ? 1 : 0);
      if (now[0] || now[7]) out.fire = true;
      if (pressed(0)) out.confirm = true;
      if (pressed(2) || pressed(4) || pressed(6)) out.scope = true;
      if (pressed(1) || pressed(8)) key(KEY_BACK);
      if (pressed(9)) key(KEY_MENU);
    }
    for (const index of Array.from(padsWere.keys())) if (!seen.has(index)) padsWere.delete(index); // gone: let go
    return out;
  }
  // - and + step the music's volume (with Shift the effects'), M mutes and unmutes, as on the
  // desktop; a short note says where it stands.
  let soundNote = null, soundNoteTimer = 0;
  function tellSound(text) {
    if (soundNote) unnote(soundNote);
    soundNote = text;
    note(text);
    clearTimeout(soundNoteTimer);
    soundNoteTimer = setTimeout(() => { unnote(text); if (soundNote === text) soundNote = null; }, 1500);
  }
  function soundKey(e) {
    if (e.ctrlKey || e.metaKey || e.altKey || leave.classList.contains('shown')) return false;
    const step = { Minus: -5, NumpadSubtract: -5, Equal: 5, NumpadAdd: 5 }[e.code];
    const a = host.audio, v = { ...a.volumes };
    if (step) {
      const which = e.shiftKey ? 'effects' : 'music';
      v[which] = Math.max(0, Math.min(100, v[which] + step));
      v.muted = false;
      a.setVolumes(v);
      tellSound(`${which === 'music' ? 'Music' : 'Effects'} ${v[which]} %`);
    } else if (e.code === 'KeyM') {
      if (e.repeat) return true;
      v.muted = !v.muted;
      a.setVolumes(v);
      tellSound(v.muted ? 'Sound muted' : 'Sound on');
    } else {
      return false;
    }
    e.preventDefault();
    return true;
  }
  // Before each frame: what is held and what was pressed, to the mapper.
  function pcInput() {
    const pad = padInput();
    let sx = pad.sx, sy = pad.sy;
    for (const code of pc.keys) {
      const d = STEER[code];
      if (d) { sx += d[0]; sy += d[1]; }
    }
    const held = (pc.keys.has('Space') || pc.mouseFire || pc.firePressed || pad.fire ? 1 : 0) | (pc.pointer ? 2 : 0);
    let pressed = (pc.scope || pad.scope ? 1 : 0) | (pc.confirm || pad.confirm ? 2 : 0) | (pc.reload ? 4 : 0), zoom = pc.zoom;
    // Presses are taps of finger 0, which a pointer may be holding: not while it is.
    for (const f of fingers.values()) if (f.id === 0) { pressed = 0; zoom = 0; }
    const p = pc.pointer || { x: 0, y: 0 };
    host.module._web_pc_input(Math.max(-1, Math.min(1, sx)), Math.max(-1, Math.min(1, sy)), held, pressed, zoom,
      p.x, p.y, canvas.width, canvas.height);
    pc.scope = pc.confirm = pc.reload = pc.firePressed = false;
    pc.zoom = 0;
  }
  // The window left or the page hidden: nothing stays held.
  function pcRelease() {
    pc.keys.clear();
    pc.mouseFire = pc.firePressed = pc.scope = pc.confirm = pc.reload = false;
    pc.zoom = 0;
    if (host.started && !host.ended) host.module._web_pc_release();
  }
  // The browser's back gesture: a guard entry in the history turns it into the game's back key. It
  // is added at the first tap or key that grants activation: browsers skip entries made without.
  let guarded = false;
  function guardBack() {
    if (guarded || !hasActivation()) return;
    guarded = true;
    history.pushState({ tamsk: true }, '');
  }
  for (const type of GESTURES) window.addEventListener(type, guardBack, true);
  window.addEventListener('popstate', () => {
    if (host.ended) return;
    history.pushState({ tamsk: true }, '');
    key(KEY_BACK);
  });

  host.setHidden = (hidden) => {
    if (!host.started || host.ended) return;
    if (hidden) {
      cancelAllPointers();
      pcRelease();
      host.module._tamsk_background();
    } else {
      host.module._tamsk_foreground();
    }
    host.audio.setHidden(hidden);
    if (hidden) syncSave();
  };
  host.setFocus = (gained) => {
    if (host.started && !host.ended) host.module._Java_com_mossgate_sound_GameJniSound_handleOnWindowFocusChanged(0, 0, gained ? 1 : 0);
  };
  document.addEventListener('visibilitychange', () => host.setHidden(document.hidden));
  window.addEventListener('blur', () => { cancelAllPointers(); pcRelease(); host.setFocus(false); });
  window.addEventListener('focus', () => host.setFocus(true));
  window.addEventListener('pagehide', () => syncSave());

  // ---- leaving ----

  const leave = document.getElementById('leave');
  function askToLeave() {
    leave.classList.add('shown');
  }
  document.getElementById('leave-no').addEventListener('click', () => leave.classList.remove('shown'));
  document.getElementById('leave-yes').addEventListener('click', () => {
    leave.classList.remove('shown');
    host.exit();
  });
  // The host's exit callback: the game ends at its next frame.
  host.exit = () => {
    if (host.started && !host.ended) host.module._Java_com_mossgate_tolbo_sdk_SdkManager_exitGameCallBack(0, 0);
  };
  function finish() {
    if (host.ended) return;
    host.ended = true;
    host.module._tamsk_shutdown();
    syncSave();
    canvas.style.display = 'none';
    noteLine.textContent = '';
    document.getElementById('thanks').classList.add('shown');
  }

  // ---- the frame clock ----

  // The canvas took another size on the screen: the game draws at the new one from this frame on.
  // The keys' touches are let go first (the game would let go of them: their next positions are in
  // other pixels); keys and buttons still held press again at the new places with this frame's input.
  // Not while a finger is down: a phone's address bar coming and going as the page moves would
  // take the stick away from the thumb on it; the size follows once the fingers are up.
  function fitPicture() {
    const want = pictureSize();
    if (want.width === canvas.width && want.height === canvas.height) return;
    if (fingers.size > 0) return;
    host.module._web_pc_release();
    if (host.module._tamsk_resize(want.width, want.height) !== TAMSK_OK) return;
    canvas.width = want.width;
    canvas.height = want.height;
    shown = 0;
    ++host.resizes;
    host.module._web_controls(); // the controls' places in the new pixels, for this frame's keys
  }

  // One game frame; false once the game has ended.
  function frame() {
    if (!host.started || host.ended) return false;
    const began = options.manualClock ? performance.now() : 0;
    let rc;
    try {
      fitPicture();
      pcInput();
      rc = host.module._tamsk_frame();
      host.screen = host.module._web_controls();
      host.screens.add(host.screen);
    } catch (e) {
      // A trap in the module: the page says so rather than freezing on the last picture, and
      // keeps a record the frame wrote before it.
      console.error('[tamsk-web] the game failed: ' + (e && e.stack || e));
      note('The game stopped after an error; reload the page to start again.');
      host.ended = true;
      checkSave();
      return false;
    }
    if (options.manualClock) host.frameMs.push(performance.now() - began);
    host.frames++;
    checkSave();
    if (rc === TAMSK_QUIT || host.module._tamsk_quit_requested()) {
      finish();
      return false;
    }
    if (rc !== TAMSK_OK) {
      console.error('[tamsk-web] the game stopped (' + rc + ')');
      note('The game stopped; reload the page to start again.');
      host.ended = true;
      return false;
    }
    return true;
  }

  // The module has no threads: the pictures the game asks for ahead of need (the next screen's)
  // are decoded between frames, one at a time, or the frame that needs them would decode them all.
  function decodeAhead() {
    if (!host.started || host.ended || host.module._tamsk_idle() !== 1) return false;
    ++host.decodedAhead;
    return true;
  }

  // requestAnimationFrame comes at the display's rate; game frames are due every 1/30 s. A tab that
  // was away for long does not race to catch up: at most two frames per display refresh.
  let due = 0, idleAsked = false;
  function idle() {
    idleAsked = false;
    // Started only while the next frame is well ahead (one picture takes a few milliseconds);
    // what is left waits for the next frame's gap.
    while (due - performance.now() > IDLE_MARGIN_MS && decodeAhead()) { /* next */ }
  }
  function askIdle() {
    if (idleAsked || host.ended) return;
    idleAsked = true;
    setTimeout(idle, 0);
  }
  function tick(now) {
    if (host.ended) return;
    if (!due || now - due > 250) due = now;
    let ran = 0;
    while (now >= due && ran < 2) {
      if (!frame()) return;
      due += FRAME_MS;
      ++ran;
    }
    if (ran) {
      present();
      askIdle();
    }
    requestAnimationFrame(tick);
  }

  // The browser test steps frames itself: it puts real input events between them, and gives each
  // gap between frames the time for one picture.
  host.runTo = (target) => {
    while (host.frames < target && frame()) decodeAhead();
    if (host.started && !host.ended) present();
    return host.frames;
  };
  host.framebuffer = () => {
    const M = host.module;
    const p = M._malloc(12);
    const fb = M._tamsk_framebuffer(p, p + 4, p + 8);
    const w = M.HEAP32[p >> 2], h = M.HEAP32[(p + 4) >> 2], stride = M.HEAP32[(p + 8) >> 2];
    M._free(p);
    if (!fb) return null;
    const out = new Uint8Array(w * h * 4);
    for (let y = 0; y < h; ++y) out.set(M.HEAPU8.subarray(fb + y * stride, fb + y * stride + w * 4), y * w * 4);
    return { width: w, height: h, pixels: out };
  };
  host.readSave = () => {
    try { return host.module.FS.readFile(SAVE_FILE); } catch (e) { return null; }
  };

  function start(M) {
    loadingDone();
    const first = pictureSize();
    canvas.width = first.width;
    canvas.height = first.height;
    const rc = M._web_start(first.width, first.height);
    if (rc !== TAMSK_OK) {
      console.error('[tamsk-web] the game library refused to start (' + rc + ')');
      note('The game could not start (' + rc + ').');
      return;
    }
    host.started = true;
    host.audio.fetchAhead();
    if (document.hidden) host.setHidden(true);
    if (!options.manualClock) requestAnimationFrame(tick);
  }

  // ---- loading: the resource package, then the module ----

  // A tiny module with one SIMD128 instruction: valid only where the browser has wasm SIMD.
  const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8,
    0, 65, 0, 253, 15, 253, 98, 11]);
  function hasSimd() {
    try { return WebAssembly.validate(SIMD_PROBE); } catch (e) { return false; }
  }

  function addScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error('cannot load ' + src));
      document.body.appendChild(s);
    });
  }

  // One page at a time plays on this browser's record: a second one would write its older progress
  // over the first's. A page opened while another plays waits, and starts once that one is closed.
  // (Without Web Locks, as at an address that is not secure, every page plays.)
  const OTHER_PAGE = 'The game is open in another tab or window; it starts here once that one is closed.';
  function ownTheRecord() {
    const locks = navigator.locks;
    if (!locks || typeof locks.request !== 'function') return Promise.resolve();
    const hold = () => new Promise(() => {}); // until the page goes
    return new Promise((resolve) => {
      locks.request('tamsk-record', { ifAvailable: true }, (lock) => {
        if (lock) {
          resolve();
          return hold();
        }
        host.waiting = true;
        note(OTHER_PAGE);
        locks.request('tamsk-record', () => {
          host.waiting = false;
          unnote(OTHER_PAGE);
          resolve();
          return hold();
        });
        return undefined;
      }).catch(() => resolve());
    });
  }

  // The download's progress in the note line until the game starts.
  let loadingNote = null;
  function showLoading(fraction) {
    const text = 'Loading the game: ' + Math.min(99, Math.floor(fraction * 100)) + ' %';
    if (text === loadingNote) return;
    if (loadingNote) unnote(loadingNote);
    loadingNote = text;
    host.loadingSeen.push(text);
    note(text);
  }
  function loadingDone() {
    if (loadingNote) unnote(loadingNote);
    loadingNote = null;
  }
  // A file's bytes, telling progress(fraction) as they come where the server says how many.
  async function fetchCounting(url, progress) {
    const r = await fetch(url);
    if (!r.ok) throw new Error('HTTP ' + r.status);
    const total = +r.headers.get('content-length') || 0;
    if (!total || !r.body || typeof r.body.getReader !== 'function') return r.arrayBuffer();
    const reader = r.body.getReader(), chunks = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      got += value.length;
      progress(got / total); // (a compressed transfer counts past 1: shown as 99 %)
    }
    const out = new Uint8Array(got);
    let at = 0;
    for (const c of chunks) {
      out.set(c, at);
      at += c.length;
    }
    return out.buffer;
  }

  async function boot() {
    if (typeof WebAssembly !== 'object') {
      note('This browser cannot run WebAssembly, which the game needs.');
      return;
    }
    await ownTheRecord();
    host.simd = options.simd && hasSimd();
    const name = host.simd ? 'tamsk' : 'tamsk-scalar';
    const M = {
      noInitialRun: true,
      print: (t) => console.log('[tamsk] ' + t),
      printErr: (t) => console.warn('[tamsk] ' + t),
      preRun: [() => mountSave(M)],
      onRuntimeInitialized: () => start(M),
      onAbort: (what) => { note('The game stopped: ' + what); },
    };
    window.Module = M;
    host.module = M;
    // The package is fetched here, not by its loader, so that a missing one still leaves a game
    // that runs (and says what is wrong) rather than a page that waits for ever; and so that a
    // slow connection shows how far it has come rather than a black page.
    let pack = null;
    showLoading(0);
    try {
      const download = fetchCounting('res.data', showLoading);
      host.audio.prepare(); // while the bytes come
      pack = await download;
    } catch (e) {
      console.error('[tamsk-web] cannot load the game data (res.data): ' + e.message);
      note('The game data could not be loaded; pictures are missing.');
    }
    try {
      if (pack) {
        M.getPreloadedPackage = () => pack;
        await addScript('res-data.js');
      }
      await addScript(name + '.js');
    } catch (e) {
      console.error('[tamsk-web] ' + e.message);
      loadingDone();
      note('The game could not be loaded (' + e.message + ').');
    }
  }
  boot();
})();

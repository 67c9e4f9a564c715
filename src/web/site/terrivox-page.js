// The page around the game: the canvas and its presentation loop, the keys,
// the sound, the buttons, the dialog, and the games kept in the browser's
// storage. The program (terrivox.js, terrivox.wasm) calls the hooks on
// Module named terrivox*; the page calls the program's terrivox_* exports.
'use strict';

(() => {
  const $ = id => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const frameCanvas = document.createElement('canvas');
  const frameContext = frameCanvas.getContext('2d');
  const params = new URLSearchParams(location.search);
  const computerSides = { green: 1, red: 2, both: 3 }[params.get('computer')] || 0;
  const watching = params.get('watch');
  const kept = 20;
  const storageKey = 'terrivox-games';
  let frameImage = null;
  let ended = false;
  let started = false;
  const gameId = new Date().toISOString();

  function say(text) { $('message').textContent = text; }

  // --- Games kept in the browser's storage (the newest first). ---
  function storedGames() {
    try { return JSON.parse(localStorage.getItem(storageKey)) || []; } catch (e) { return []; }
  }
  function storeGames(games) {
    try { localStorage.setItem(storageKey, JSON.stringify(games.slice(0, kept))); } catch (e) { say('The browser keeps no more games: ' + e.message); }
  }
  function listGames() {
    const select = $('games');
    while (select.options.length > 1) select.remove(1);
    for (const game of storedGames()) {
      const option = document.createElement('option');
      option.value = game.id;
      option.textContent = game.id.replace('T', ' ').slice(0, 19) + ' ' + game.mode;
      select.appendChild(option);
    }
  }
  function recordingText() {
    if (!started || !Module.FS) return null;
    try { return Module.FS.readFile(watching ? '/opened.replay' : '/game.replay', { encoding: 'utf8' }); } catch (e) { return null; }
  }
  function keepThisGame() {
    if (watching) return;
    const text = recordingText();
    if (!text) return;
    const games = storedGames().filter(game => game.id !== gameId);
    const mode = ['two players', 'computer Green', 'computer Red', 'computer both'][computerSides];
    games.unshift({ id: gameId, mode, text });
    storeGames(games);
    listGames();
  }

  // --- The program's options, and a recording to play. ---
  let playbackText = null;
  if (watching) {
    if (watching === 'open') {
      playbackText = sessionStorage.getItem('terrivox-open');
    } else {
      const game = storedGames().find(g => g.id === watching);
      playbackText = game ? game.text : null;
    }
    if (playbackText === null) say('That recording is no longer kept here.');
  }
  window.Module = {
    terrivoxOptions: { computer: computerSides, playback: playbackText !== null, speed: params.get('speed') || 1 },
    canvas,
    preRun: [() => { if (playbackText !== null) Module.FS.writeFile('/opened.replay', playbackText); }],
    print: text => console.log(text),
    printErr: text => console.warn(text),
    onAbort: what => say('The game stopped: ' + what),
  };
  if (watching && playbackText === null) window.Module.noInitialRun = true;

  // --- The presentation: a pass per display frame while the program runs
  // or sound plays, none while it waits for a key. ---
  let scheduled = false;
  const typing = computerSides !== 0 || playbackText !== null;
  function schedule() {
    if (scheduled || ended || !started) return;
    scheduled = true;
    requestAnimationFrame(pass);
  }
  function pass() {
    scheduled = false;
    const periodic = Module._terrivox_present();
    draw(false);
    if (periodic || typing || Module.terrivoxAudio.playing()) schedule();
  }
  // The program's first wait: the machine is prepared, the page may run its passes.
  Module.terrivoxProgramWaits = () => { started = true; Module.terrivoxStarted = true; schedule(); };

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      return true;
    }
    return false;
  }

  function draw(force) {
    const resized = fitCanvas();
    const frame = Module._terrivox_frame() >> 2;
    const pixels = Module.HEAPU32[frame];
    const width = Module.HEAP32[frame + 1];
    const height = Module.HEAP32[frame + 2];
    const changed = Module.HEAP32[frame + 3] !== 0;
    if (!pixels || width <= 0 || height <= 0) return;
    if (changed || !frameImage) {
      if (!frameImage || frameImage.width !== width || frameImage.height !== height) {
        frameImage = new ImageData(width, height);
        frameCanvas.width = width;
        frameCanvas.height = height;
      }
      const source = Module.HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height);
      const target = new Uint32Array(frameImage.data.buffer);
      for (let i = 0; i < source.length; ++i) {
        const p = source[i];  // 0xAARRGGBB to the bytes R, G, B, A
        target[i] = 0xFF000000 | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >>> 16) & 0xFF);
      }
      frameContext.putImageData(frameImage, 0, 0);
    } else if (!resized && !force) {
      return;
    }
    const v = Module._terrivox_viewport(width, height, canvas.width, canvas.height) >> 2;
    const [x0, y0, x1, y1, smooth] = Module.HEAP32.subarray(v, v + 5);
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.imageSmoothingEnabled = smooth !== 0;
    context.drawImage(frameCanvas, 0, 0, width, height, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  }
  new ResizeObserver(() => { if (started) draw(true); }).observe(canvas);

  // --- Sound: the feeder's blocks, played once the person has pressed a
  // key or clicked; a block counts as played when its time has passed. ---
  const audio = {
    context: null,
    on: localStorage.getItem('terrivox-sound') !== 'off',
    buffers: new Map(),
    items: [],
    next: 0,
    store(name, samples, frequency) { this.buffers.set(name, { samples, frequency }); },
    queue(name) {
      const buffer = this.buffers.get(name);
      const frames = buffer.samples.length / 2;
      const now = performance.now();
      const start = Math.max(this.next, now);
      const end = start + frames * 1000 / buffer.frequency;
      this.next = end;
      this.items.push({ name, end });
      if (this.on && this.context && this.context.state === 'running') {
        const played = this.context.createBuffer(2, frames, buffer.frequency);
        const left = played.getChannelData(0);
        const right = played.getChannelData(1);
        for (let i = 0; i < frames; ++i) {
          left[i] = buffer.samples[2 * i] / 32768;
          right[i] = buffer.samples[2 * i + 1] / 32768;
        }
        const source = this.context.createBufferSource();
        source.buffer = played;
        source.connect(this.context.destination);
        source.start(this.context.currentTime + (start - now) / 1000);
      }
      schedule();
    },
    processed() {
      const now = performance.now();
      let count = 0;
      while (count < this.items.length && this.items[count].end <= now) ++count;
      return count;
    },
    queued() { return this.items.length; },
    playing() { const last = this.items[this.items.length - 1]; return !!last && last.end > performance.now(); },
    unqueue() { const item = this.items.shift(); return item ? item.name : 0; },
    play() {},
    start() {
      if (!this.context) {
        try { this.context = new AudioContext(); } catch (e) { return; }
      }
      if (this.context.state !== 'running') this.context.resume();
    },
  };
  Module.terrivoxAudio = audio;
  function showSound() { $('sound').setAttribute('aria-pressed', audio.on ? 'true' : 'false'); $('sound').textContent = 'Sound'; }
  showSound();

  // --- Keys: the browser's key events as the desktop's window reports them. ---
  const special = {
    F1: 0, F2: 1, F3: 2, F4: 3, F5: 4, F6: 5, F7: 6, F8: 7, F9: 8, F10: 9, F11: 10, F12: 11,
    ArrowLeft: 12, ArrowUp: 13, ArrowRight: 14, ArrowDown: 15, PageUp: 16, PageDown: 17, Home: 18, End: 19,
    Insert: 20,
  };
  const modifiers = { ShiftLeft: [21, 0], ShiftRight: [22, 1], ControlLeft: [23, 2], ControlRight: [24, 3], AltLeft: [25, 4], AltRight: [26, 5] };
  const named = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9, Delete: 127 };
  const held = new Map();  // code -> what its press sent
  let locks = '';

  function modifierMask(e) { return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0); }
  function followLocks(e) {
    if (!e.getModifierState) return;
    const now = ['NumLock', 'CapsLock', 'ScrollLock'].map(k => e.getModifierState(k) ? 1 : 0).join('');
    if (now !== locks) {
      locks = now;
      Module._terrivox_locks(+now[0], +now[1], +now[2]);
    }
  }
  // What a key press sends: ['c', character] or ['s', special] or ['p'].
  function keyOf(e) {
    if (e.code === 'Pause' || e.key === 'Pause' || e.key === 'Cancel') return ['p'];
    if (e.code in modifiers) return ['m', modifiers[e.code]];
    if (e.key in special) return ['s', special[e.key]];
    if (e.key in named) return ['c', named[e.key]];
    if (e.key.length === 1 && e.key.charCodeAt(0) < 256) return ['c', e.key.charCodeAt(0)];
    return null;
  }
  function onKey(e, down) {
    if (!started || ended || !$('dialog').hidden) return;
    if (e.target && (e.target.tagName === 'INPUT' || e.target.tagName === 'SELECT')) return;
    if (down) audio.start();
    followLocks(e);
    if (down && e.key === 'F12') { e.preventDefault(); takeScreenshot(); return; }
    if (down && e.key === 'Enter' && e.altKey) toggleFullScreen();
    let key = down ? keyOf(e) : held.get(e.code);
    if (!key) return;
    e.preventDefault();
    if (down) held.set(e.code, key); else held.delete(e.code);
    if (key[0] === 'p') Module._terrivox_pause(down ? 1 : 0, e.ctrlKey ? 1 : 0);
    else if (key[0] === 'm') { Module._terrivox_modifier(key[1][1], down ? 1 : 0); Module._terrivox_special(down ? 1 : 0, key[1][0]); }
    else if (key[0] === 's') Module._terrivox_special(down ? 1 : 0, key[1]);
    else Module._terrivox_character(down ? 1 : 0, key[1], modifierMask(e));
    schedule();
  }
  window.addEventListener('keydown', e => onKey(e, true));
  window.addEventListener('keyup', e => onKey(e, false));
  window.addEventListener('blur', () => { if (started && !ended) { held.clear(); Module._terrivox_focus(0); schedule(); } });
  window.addEventListener('focus', () => { if (started && !ended) { Module._terrivox_focus(1); schedule(); } });
  canvas.addEventListener('pointerdown', () => { audio.start(); canvas.focus(); });

  // --- The dialog: the machine's message boxes, as a page shows them. ---
  Module.terrivoxDialog = (caption, text, yesNo) => new Promise(resolve => {
    $('dialog-caption').textContent = caption;
    $('dialog-text').textContent = text;
    $('dialog-yes').hidden = !yesNo;
    $('dialog-no').hidden = !yesNo;
    $('dialog-ok').hidden = yesNo;
    $('dialog').hidden = false;
    const answer = value => {
      $('dialog').hidden = true;
      for (const id of ['dialog-yes', 'dialog-no', 'dialog-ok']) $(id).onclick = null;
      canvas.focus();
      resolve(value);
    };
    $('dialog-yes').onclick = () => answer(1);
    $('dialog-no').onclick = () => answer(0);
    $('dialog-ok').onclick = () => answer(1);
    (yesNo ? $('dialog-yes') : $('dialog-ok')).focus();
  });
  Module.terrivoxEnded = () => {
    keepThisGame();
    ended = true;
    say('The game has ended. Choose a mode above, or reload the page, to play again.');
  };
  Module.terrivoxFailed = reason => say('The game cannot start: ' + reason);
  Module.terrivoxPlaybackProblem = problem => {
    ended = true;
    say('This recording cannot be played: ' + problem);
  };
  Module.terrivoxPlaybackEnded = (parted, turn) => {
    say(parted ? 'The recording parts from the game: ' + parted : 'The recording has played to its end (turn ' + turn + ').');
  };

  // --- The buttons. ---
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(e => say('Full screen is not allowed here: ' + e.message));
  }
  document.addEventListener('fullscreenchange', () => {
    document.body.classList.toggle('full', !!document.fullscreenElement);
    canvas.focus();
  });
  $('fullscreen').onclick = toggleFullScreen;
  $('sound').onclick = () => {
    audio.on = !audio.on;
    localStorage.setItem('terrivox-sound', audio.on ? 'on' : 'off');
    if (audio.on) audio.start();
    showSound();
    canvas.focus();
  };
  function stamp() {
    const d = new Date();
    const two = n => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }
  function offer(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  // The page in the palette's exact colours, each pixel 4 × 4 (1280 × 800), as F12 on the desktop.
  function pictureCanvas() {
    if (!started || !Module._terrivox_picture()) return null;
    const width = Module._terrivox_picture_width();
    const height = Module._terrivox_picture_height();
    const indices = Module.HEAPU8.subarray(Module._terrivox_picture_indices(), Module._terrivox_picture_indices() + width * height);
    const palette = Module.HEAPU32.subarray(Module._terrivox_picture_palette() >> 2, (Module._terrivox_picture_palette() >> 2) + 256);
    const scale = 4;
    const out = document.createElement('canvas');
    out.width = width * scale;
    out.height = height * scale;
    const image = new ImageData(out.width, out.height);
    const target = new Uint32Array(image.data.buffer);
    for (let y = 0; y < out.height; ++y) {
      for (let x = 0; x < out.width; ++x) {
        const p = palette[indices[((y / scale) | 0) * width + ((x / scale) | 0)]];
        target[y * out.width + x] = 0xFF000000 | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >>> 16) & 0xFF);
      }
    }
    out.getContext('2d').putImageData(image, 0, 0);
    return out;
  }
  function takeScreenshot() {
    const picture = pictureCanvas();
    if (!picture) { say('The screen shows no picture to take yet.'); return; }
    picture.toBlob(blob => offer(blob, 'terrivox-' + stamp() + '.png'), 'image/png');
  }
  Module.terrivoxPicture = pictureCanvas;
  $('screenshot').onclick = () => { takeScreenshot(); canvas.focus(); };
  $('download').onclick = () => {
    const text = recordingText();
    if (!text) { say('Nothing has been recorded yet.'); return; }
    offer(new Blob([text], { type: 'text/plain' }), 'terrivox-' + stamp() + '.replay');
    canvas.focus();
  };
  $('open').onclick = () => $('open-file').click();
  $('open-file').onchange = () => {
    const file = $('open-file').files[0];
    if (!file) return;
    if (file.size > 16 * 1024 * 1024) { say('That file is too large to be a recording.'); return; }
    file.text().then(text => {
      keepThisGame();
      sessionStorage.setItem('terrivox-open', text);
      location.search = '?watch=open' + (params.get('speed') ? '&speed=' + encodeURIComponent(params.get('speed')) : '');
    });
  };
  $('watch').onclick = () => { const id = $('games').value; if (id) { keepThisGame(); location.search = '?watch=' + encodeURIComponent(id); } };
  $('save').onclick = () => {
    const game = storedGames().find(g => g.id === $('games').value);
    if (game) offer(new Blob([game.text], { type: 'text/plain' }), 'terrivox-' + game.id.replace(/[^0-9]/g, '').slice(0, 14) + '.replay');
  };
  const current = watching ? null : ({ 0: 'mode-people', 1: 'mode-green', 2: 'mode-red', 3: 'mode-both' })[computerSides];
  if (current) $(current).classList.add('current');
  listGames();
  // Closing the tab or leaving the page keeps the game played so far.
  window.addEventListener('pagehide', keepThisGame);
  document.addEventListener('visibilitychange', () => { if (document.hidden) keepThisGame(); });
  setInterval(() => { if (started && !ended) keepThisGame(); }, 15000);
  canvas.focus();
})();

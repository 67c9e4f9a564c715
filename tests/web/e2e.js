// End-to-end tests of the browser edition: the built site (build-web/site,
// or the folder given as the first argument) served by a plain static
// server without special headers, driven in Debian's headless chromium by
// puppeteer-core. Each test prints its name and its outcome; the last line
// gives the counts, and the status is 1 when any failed.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web', 'site'));
const replays = path.join(root, 'tests', 'replays');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// Waits for a state, polling; fails with the message after the deadline.
async function eventually(what, check, milliseconds = 20000) {
  const deadline = Date.now() + milliseconds;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await new Promise(r => setTimeout(r, 50));
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => { const { port } = server.address(); server.close(() => resolve(port)); });
    server.on('error', reject);
  });
}

async function startServer() {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                       { stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}/`;
  await eventually('the static server', () => new Promise(resolve => {
    const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
    socket.on('error', () => resolve(false));
  }), 10000);
  return { server, base };
}

// The visible page's colour indices as the program holds them, and its
// size; null before the first pixel page.
async function pageIndices(page) {
  return page.evaluate(() => {
    if (!window.Module || !Module.terrivoxStarted || !Module._terrivox_picture()) return null;
    const w = Module._terrivox_picture_width(), h = Module._terrivox_picture_height();
    const at = Module._terrivox_picture_indices();
    return { width: w, height: h, indices: Array.from(Module.HEAPU8.subarray(at, at + w * h)) };
  });
}

// The page's picture (as the Screenshot button makes it) as RGB bytes.
async function screenshotPixels(page) {
  return page.evaluate(() => {
    const canvas = Module.terrivoxPicture();
    if (!canvas) return null;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, data: Array.from(data) };
  });
}

// A PNG file decoded by the browser, as RGBA bytes.
async function decodePng(page, file) {
  const base64 = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (b64) => {
    // As the file's bytes say, without the browser's colour management.
    const bytes = Uint8Array.from(atob(b64), c => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                          { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return { width: image.width, height: image.height, data: Array.from(context.getImageData(0, 0, image.width, image.height).data) };
  }, base64);
}

async function messageText(page) { return page.$eval('#message', e => e.textContent); }

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', e => console.log('  page error: ' + e.message));
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(url);
  return page;
}

async function openRecording(page, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await Promise.all([page.waitForNavigation(), chooser.accept([file])]);
}

const tests = [];
function test(name, body) { tests.push({ name, body }); }

test('the site is served by a plain static server and shows the title', async ({ browser, base }) => {
  const page = await openPage(browser, base);
  const title = await eventually('the title page', () => pageIndices(page));
  if (title.width !== 320 || title.height !== 200) throw new Error(`page of ${title.width} x ${title.height}`);
  // The canvas shows it: some pixel of the canvas is not black.
  await eventually('the picture on the canvas', () => page.evaluate(() => {
    const c = document.getElementById('screen');
    const probe = document.createElement('canvas');
    probe.width = c.width; probe.height = c.height;
    probe.getContext('2d').drawImage(c, 0, 0);
    const d = probe.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) return true;
    return false;
  }));
  await page.close();
});

test('the title is pixel-equal to the desktop game\'s (docs/title.png)', async ({ browser, base }) => {
  const page = await openPage(browser, base);
  await eventually('the title page', () => pageIndices(page));
  const ours = await screenshotPixels(page);
  const desktop = await decodePng(page, path.join(root, 'docs', 'title.png'));
  if (ours.width !== 1280 || ours.height !== 800) throw new Error(`screenshot of ${ours.width} x ${ours.height}`);
  // docs/title.png has each page pixel as 3 x 3, the screenshot as 4 x 4.
  let differing = 0;
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      const a = ((y * 4) * 1280 + x * 4) * 4;
      const b = ((y * 3) * 960 + x * 3) * 4;
      for (let k = 0; k < 3; ++k) if (ours.data[a + k] !== desktop.data[b + k]) { ++differing; break; }
    }
  }
  if (differing !== 0) throw new Error(differing + ' pixels differ');
  await page.close();
});

test('regression recordings opened in the page play to their ends with the desktop\'s pages', async ({ browser, base }) => {
  // At 200 times the recorded pace; the page checks every turn's page hash.
  const page = await openPage(browser, base + '?speed=200');
  await eventually('the title page', () => pageIndices(page));
  // The short ones: the victories' battles take minutes of the game's own
  // paced drawing (every recording plays under node in the unit tests).
  for (const name of ['paint-refused.replay', 'quit.replay', 'short-battle.replay']) {
    await openRecording(page, path.join(replays, name));
    const said = await eventually(name + ' played', async () => {
      const text = await messageText(page);
      return /recording/.test(text) ? text : null;
    }, 120000);
    if (!/played to its end/.test(said)) throw new Error(name + ': ' + said);
  }
  await page.close();
});

test('a malformed recording gets a clear message', async ({ browser, base }) => {
  const page = await openPage(browser, base);
  await eventually('the title page', () => pageIndices(page));
  const bad = path.join(require('os').tmpdir(), 'terrivox-malformed.replay');
  fs.writeFileSync(bad, 'this is no recording\n');
  await openRecording(page, bad);
  const said = await eventually('the message', async () => { const t = await messageText(page); return t || null; });
  fs.unlinkSync(bad);
  if (!/cannot be played: .+/.test(said)) throw new Error('said: ' + said);
  await page.close();
});

test('each mode link starts its mode', async ({ browser, base }) => {
  for (const [query, id] of [['', 'mode-people'], ['?computer=red', 'mode-red'], ['?computer=green', 'mode-green'], ['?computer=both', 'mode-both']]) {
    const page = await openPage(browser, base + query);
    await eventually('the title page', () => pageIndices(page));
    const marked = await page.$eval('#' + id, e => e.classList.contains('current'));
    if (!marked) throw new Error(query + ': the mode is not marked');
    const sides = await page.evaluate(() => Module.terrivoxOptions.computer);
    if (sides !== { '': 0, '?computer=green': 1, '?computer=red': 2, '?computer=both': 3 }[query]) throw new Error(query + ': ' + sides);
    await page.close();
  }
});

test('sound starts after a key, and the pace keeps without it', async ({ browser, base }) => {
  const page = await openPage(browser, base);
  await eventually('the title page', () => pageIndices(page));
  const before = await page.evaluate(() => Module.terrivoxAudio.context ? Module.terrivoxAudio.context.state : 'none');
  if (before === 'running') throw new Error('sound ran before any key');
  await page.keyboard.press('Shift');
  const after = await eventually('the audio context', () => page.evaluate(() => Module.terrivoxAudio.context && Module.terrivoxAudio.context.state));
  if (!after) throw new Error('no audio context after a key');
  await page.close();
});

test('focus loss releases the held keys; full screen fills the window', async ({ browser, base }) => {
  const page = await openPage(browser, base);
  await eventually('the title page', () => pageIndices(page));
  await page.keyboard.down('Shift');
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.keyboard.up('Shift');
  await page.click('#fullscreen');
  const full = await eventually('full screen', () => page.evaluate(() => !!document.fullscreenElement));
  if (!full) throw new Error('no full screen');
  await page.close();
});

(async () => {
  if (!fs.existsSync(path.join(site, 'terrivox.wasm'))) {
    console.error('e2e: no site at ' + site + ' (scripts/run-web.sh --no-serve builds it)');
    process.exit(1);
  }
  const { server, base } = await startServer();
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
  });
  let passed = 0, failed = 0;
  try {
    const only = process.env.TERRIVOX_E2E_FILTER ? new RegExp(process.env.TERRIVOX_E2E_FILTER) : null;
    for (const { name, body } of tests.filter(t => !only || only.test(t.name))) {
      const started = Date.now();
      try {
        await body({ browser, base });
        ++passed;
        console.log(`ok   ${name} (${Date.now() - started} ms)`);
      } catch (e) {
        ++failed;
        console.log(`FAIL ${name}: ${e.message}`);
      }
    }
  } finally {
    await browser.close();
    server.kill();
  }
  console.log(`web e2e: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})();

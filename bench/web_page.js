// The browser edition's figures in Debian's headless chromium (run from
// tests/web's node_modules: node bench/web_page.js [SITE]):
//   the time from the navigation's start to the first picture on the canvas,
//   the site's size gzipped (what a server sends compressed),
//   chromium's processor use while the game waits for a key (title page and
//   battle board), all its processes together, as a share of one core,
//   the time from a key press to changed canvas pixels (median, 95th, max).
'use strict';

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const net = require('net');
const root = path.resolve(__dirname, '..');
const puppeteer = require(path.join(root, 'tests', 'web', 'node_modules', 'puppeteer-core'));
const site = path.resolve(process.argv[2] || path.join(root, 'build-web', 'site'));

function freePort() {
  return new Promise(resolve => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => { const { port } = server.address(); server.close(() => resolve(port)); });
  });
}
const sleep = ms => new Promise(r => setTimeout(r, ms));

// Processor seconds of a process and its descendants (from /proc).
function treeCpuSeconds(rootPid) {
  const ticks = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const children = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      times.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticks);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch (e) { /* gone */ }
  }
  let total = 0;
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    total += times.get(pid) || 0;
    for (const child of children.get(pid) || []) stack.push(child);
  }
  return total;
}

(async () => {
  let gzipped = 0;
  console.log('site files (bytes, gzipped):');
  for (const name of fs.readdirSync(site).sort()) {
    const bytes = fs.readFileSync(path.join(site, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    gzipped += packed;
    console.log(`  ${name}: ${bytes.length}, ${packed}`);
  }
  console.log(`whole site gzipped: ${(gzipped / 1024).toFixed(1)} KiB (goal: at most 300 KB)`);

  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site], { stdio: 'ignore' });
  await sleep(500);
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader'] });
  try {
    const firsts = [];
    for (let run = 0; run < 5; ++run) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 900 });
      await page.evaluateOnNewDocument(() => {
        // The first frame drawn on the canvas: its time from the navigation's start.
        const original = CanvasRenderingContext2D.prototype.drawImage;
        CanvasRenderingContext2D.prototype.drawImage = function (...args) {
          if (this.canvas.id === 'screen' && window.firstPicture === undefined) window.firstPicture = performance.now();
          return original.apply(this, args);
        };
      });
      await page.goto(`http://127.0.0.1:${port}/`);
      await page.waitForFunction(() => window.firstPicture !== undefined, { timeout: 20000 });
      firsts.push(await page.evaluate(() => window.firstPicture));
      await page.close();
    }
    firsts.sort((a, b) => a - b);
    console.log(`first picture: median ${firsts[2].toFixed(0)} ms, runs ${firsts.map(f => f.toFixed(0)).join(' ')} (goal: within 1000 ms)`);

    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.waitForFunction(() => window.Module && Module.terrivoxStarted && Module._terrivox_picture(), { timeout: 20000 });
    await sleep(1000);
    const pid = browser.process().pid;
    const idle = async (what) => {
      const before = treeCpuSeconds(pid);
      const started = Date.now();
      await sleep(5000);
      const share = (treeCpuSeconds(pid) - before) / ((Date.now() - started) / 1000);
      console.log(`idle at ${what}: ${(share * 100).toFixed(2)} % of one core (goal: under 2 %)`);
    };
    await idle('the title page');
    // To the battle board: a key at the title, N at the instructions' question.
    await page.keyboard.press('Space');
    await sleep(500);
    await page.keyboard.press('n');
    await sleep(2000);
    await idle('the battle board');

    // Key to changed pixels, measured in the page: keypad 6 and 4 in turn.
    const latencies = [];
    for (let i = 0; i < 60; ++i) {
      const key = i % 2 === 0 ? '6' : '4';
      const latency = await page.evaluate((k) => new Promise(resolve => {
        const c = document.getElementById('screen');
        const probe = document.createElement('canvas');
        probe.width = c.width; probe.height = c.height;
        const g = probe.getContext('2d', { willReadFrequently: true });
        g.drawImage(c, 0, 0);
        const before = g.getImageData(0, 0, c.width, c.height).data;
        const start = performance.now();
        window.dispatchEvent(new KeyboardEvent('keydown', { key: k, code: 'Numpad' + k }));
        window.dispatchEvent(new KeyboardEvent('keyup', { key: k, code: 'Numpad' + k }));
        const look = () => {
          g.drawImage(c, 0, 0);
          const now = g.getImageData(0, 0, c.width, c.height).data;
          for (let j = 0; j < now.length; j += 4) {
            if (now[j] !== before[j] || now[j + 1] !== before[j + 1] || now[j + 2] !== before[j + 2]) {
              resolve(performance.now() - start);
              return;
            }
          }
          if (performance.now() - start > 2000) resolve(-1); else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }), key);
      if (latency >= 0) latencies.push(latency);
      await sleep(50);
    }
    latencies.sort((a, b) => a - b);
    if (latencies.length) {
      const at = q => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
      console.log(`key to changed pixels (${latencies.length} keys): median ${at(0.5).toFixed(1)} ms, 95th ${at(0.95).toFixed(1)} ms, max ${latencies[latencies.length - 1].toFixed(1)} ms (goal: median within 16.7 ms)`);
    } else {
      console.log('key to changed pixels: no key changed the picture');
    }
  } finally {
    await browser.close();
    server.kill();
  }
})();

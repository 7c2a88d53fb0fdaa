// The page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core, the page opened from the disk.
// Usage: node browser_test.mjs OUTDIR   (OUTDIR as given to scripts/build-web.sh)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

const out = resolve(process.argv[2] || 'build-web');
const puppeteer = createRequire(join(out, 'npm', 'node_modules', 'x'))('puppeteer-core');
const pageUrl = pathToFileURL(join(out, 'tramix.html')).href;
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

const Green = [0x00, 0x80, 0x00];
const Black = [0, 0, 0];
const viewport = { width: 1000, height: 600, deviceScaleFactor: 1 };

let browser;
let profile;
let downloads;
let downloadEvents;
let uploads;
// Screenshots a person looks at: the page on a phone-sized screen.
const shots = process.env.TRAMIX_WEB_SHOTS || tmpdir();

before(async () => {
  profile = mkdtempSync(join(tmpdir(), 'tramix-chromium-'));
  downloads = mkdtempSync(join(tmpdir(), 'tramix-downloads-'));
  uploads = mkdtempSync(join(tmpdir(), 'tramix-uploads-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium, headless: false, args, defaultViewport: viewport });
  // Every page saves into downloads, each file under its download's id.
  downloadEvents = await browser.target().createCDPSession();
});

after(async () => {
  await browser?.close();
  rmSync(profile, { recursive: true, force: true });
  rmSync(downloads, { recursive: true, force: true });
  rmSync(uploads, { recursive: true, force: true });
});

// A page of the figure a fragment holds. Each page has a browser profile of its
// own, so that what one test leaves in the browser's storage is not found by
// the next, unless it is opened in the context of another (its .context).
async function open(fragment, size = viewport, context = null) {
  const own = !context;
  if (own) {
    context = await browser.createBrowserContext();
    await downloadEvents.send('Browser.setDownloadBehavior', {
      behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true, browserContextId: context.id,
    });
  }
  const page = await context.newPage();
  await page.setViewport(size);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // Nothing is fetched from anywhere but the page's own file.
  page.on('request', (r) => {
    if (!/^(file|data|blob):/.test(r.url())) errors.push(`request for ${r.url()}`);
  });
  await page.goto(pageUrl + fragment);
  await ready(page);
  page.errors = errors;
  page.context = context;
  const close = page.close.bind(page);
  page.close = async () => {
    await close();
    if (own) await context.close();
  };
  return page;
}

const ready = (page) => page.waitForFunction(() => document.body.classList.contains('ready') && window.tramix.state.firstFrameAt > 0);

const figFragment = (text) => '#fig=' + encodeURIComponent(text);

// The canvas pixel where the engine puts a figure point: the view's centre
// sits at the centre of the canvas, device value scale * (x - left) rounded
// half to even.
async function pixelOf(page, x, y) {
  return page.evaluate((x, y) => {
    const { state, engine } = window.tramix;
    const even = (v) => {
      const r = Math.round(v);
      return Math.abs(v - Math.trunc(v)) === 0.5 && r % 2 !== 0 ? r - 1 : r;
    };
    const s = engine.scale();
    const c = engine.centre();
    const left = c.x - state.width / 2 / s, top = c.y + state.height / 2 / s;
    return { x: even(s * (x - left)), y: even(s * (top - y)) };
  }, x, y);
}

async function pixels(page, points) {
  return page.evaluate((points) => {
    const c = document.getElementById('figure');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    return points.map(({ x, y }) => Array.from(d.data.subarray((y * c.width + x) * 4, (y * c.width + x) * 4 + 3)));
  }, points);
}

// The two strokes of a point's cross, from two pixels before the point up to
// the one after it, and (unless something else is drawn there) not its
// diagonal neighbours on the side away from its label.
async function assertCross(page, at, colour, { clear = true } = {}) {
  const arms = [[0, 0], [-2, 0], [-1, 0], [1, 0], [0, -2], [0, -1], [0, 1]].map(([dx, dy]) => ({ x: at.x + dx, y: at.y + dy }));
  for (const [i, p] of (await pixels(page, arms)).entries()) assert.deepEqual(p, colour, `cross pixel ${JSON.stringify(arms[i])}`);
  if (!clear) return;
  const corners = [[1, 1], [1, -1], [-1, 1]].map(([dx, dy]) => ({ x: at.x + dx, y: at.y + dy }));
  for (const p of await pixels(page, corners)) assert.notDeepEqual(p, colour);
}

const text = (page) => page.evaluate(() => window.tramix.view.state.doc.toString());
// Whether the last run made the point of that name.
const made = (page, name) => page.evaluate((n) => window.tramix.engine.point(n) !== null, name);
const frame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Clicks the button and returns the name and bytes of the file the page saves,
// once the browser says the download is complete.
async function downloadOf(page, button) {
  const ended = new Map();
  const waiting = new Map();
  let begun;
  const began = new Promise((resolve) => { begun = resolve; });
  const onProgress = (e) => {
    if (e.state === 'inProgress') return;
    if (waiting.has(e.guid)) waiting.get(e.guid)(e.state);
    else ended.set(e.guid, e.state);
  };
  downloadEvents.on('Browser.downloadWillBegin', begun);
  downloadEvents.on('Browser.downloadProgress', onProgress);
  try {
    await page.click(button);
    const { guid, suggestedFilename } = await began;
    const state = ended.get(guid) ?? await new Promise((resolve) => waiting.set(guid, resolve));
    if (state !== 'completed') throw new Error(`the download of ${suggestedFilename} was ${state}`);
    return { name: suggestedFilename, bytes: readFileSync(join(downloads, guid)) };
  } finally {
    downloadEvents.off('Browser.downloadWillBegin', begun);
    downloadEvents.off('Browser.downloadProgress', onProgress);
  }
}

const dragFigure = [
  'a = point( 3,2 )  ; the one dragged',
  'B = POINT(-4 , -1)',
  'M = MILIEU(a, B)',
  'S = SEGMENT(M, B)',
].join('\n');

describe('the page from file://', () => {
  it('tells in its Propriétés panel what is true, highlights a relation and searches again after a drag', async () => {
    const figure = [
      'A = POINT(0 , 6)', 'B = POINT(-4 , 0)', 'C = POINT(4 , 0)', 'AB = SEGMENT(A, B)', 'AC = SEGMENT(A, C)',
      'IB = MILIEU(C, A)', 'IC = MILIEU(A, B)', 'MB = SEGMENT(B, IB)', 'MC = SEGMENT(C, IC)', 'IA = MILIEU(B, C)',
      'MA = SEGMENT(A, IA)', 'G = INTERSECTION(MB, MC)',
    ].join('\n');
    const page = await open(figFragment(figure));
    assert.equal(await page.$eval('#properties', (p) => p.hidden), true);
    await page.click('#cmd-properties');
    const listed = async () => {
      await page.waitForFunction(() => document.getElementById('properties').dataset.searching === 'no');
      return page.$$eval('#properties-list li', (items) => items.map((i) => i.textContent));
    };
    const rows = await listed();
    assert.equal(rows[0], 'vrai en général');
    assert.ok(rows.includes('G est sur (MA)'), rows.join('\n'));
    assert.ok(rows.indexOf('vrai ici seulement') > 0 && rows.indexOf('AB = AC') > rows.indexOf('vrai ici seulement'), rows.join('\n'));
    // A click highlights: G's cross, drawn last, takes the chosen colour; the text stays.
    const [general] = await page.$$('#properties-list li button');
    const sentence = await general.evaluate((b) => b.textContent);
    assert.match(sentence, /G/);
    await general.click();
    await frame(page);
    await assertCross(page, await pixelOf(page, 0, 2), [0x80, 0, 0], { clear: false });
    assert.equal(await text(page), figure);
    // Highlighted, not chosen: the figure keeps the states the text gives it.
    const chosen = await page.evaluate(() => {
      const { module, session } = window.tramix.engine;
      const record = module._malloc(80);
      const flags = ['G', 'MA'].map((name) => {
        const bytes = new TextEncoder().encode(name);
        const at = module._malloc(bytes.length);
        module.HEAPU8.set(bytes, at);
        const found = module._tramix_session_object(session, at, bytes.length, record);
        module._free(at);
        return found ? module.HEAP32[(record >> 2) + 1] : -1;
      });
      module._free(record);
      return flags;
    });
    for (const flags of chosen) {
      assert.ok(flags >= 0, 'the object is there');
      assert.equal(flags & 8, 0, 'not chosen');
    }
    // A drag of A makes the triangle no longer isosceles.
    const box = await (await page.$('#figure')).boundingBox();
    const from = await pixelOf(page, 0, 6);
    await page.mouse.move(box.x + from.x, box.y + from.y);
    await page.mouse.down();
    for (let k = 1; k <= 4; ++k) await page.mouse.move(box.x + from.x + 5 * k, box.y + from.y);
    await page.mouse.up();
    await frame(page);
    const after = await listed();
    assert.ok(!after.includes('AB = AC'), after.join('\n'));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('draws the figure of a #fig= link, its point crosses where the view maps them', async () => {
    const page = await open(figFragment(dragFigure));
    assert.equal(await text(page), dragFigure);
    await assertCross(page, await pixelOf(page, 3, 2), Green);
    await assertCross(page, await pixelOf(page, -0.5, 0.5), Black, { clear: false });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  for (const [device, gesture] of [
    ['mouse', async (page, from, to) => {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (let k = 1; k <= 5; ++k) await page.mouse.move(from.x + ((to.x - from.x) * k) / 5, from.y + ((to.y - from.y) * k) / 5);
      await page.mouse.up();
    }],
    ['pen', async (page, from, to) => {
      const cdp = await page.createCDPSession();
      const pen = (type, at, buttons) => cdp.send('Input.dispatchMouseEvent', {
        type, x: at.x, y: at.y, button: 'left', buttons, clickCount: 1, pointerType: 'pen',
      });
      await pen('mousePressed', from, 1);
      for (let k = 1; k <= 5; ++k) {
        await pen('mouseMoved', { x: from.x + ((to.x - from.x) * k) / 5, y: from.y + ((to.y - from.y) * k) / 5 }, 1);
      }
      await pen('mouseReleased', to, 0);
    }],
    ['touch', async (page, from, to) => {
      await page.touchscreen.touchStart(from.x, from.y);
      for (let k = 1; k <= 5; ++k) await page.touchscreen.touchMove(from.x + ((to.x - from.x) * k) / 5, from.y + ((to.y - from.y) * k) / 5);
      await page.touchscreen.touchEnd();
    }],
  ]) {
    // A finger takes a point 5 px beside it, and the point keeps that offset.
    const off = device === 'touch' ? 5 : 0;
    it(`drags a point by ${device}${off ? ' from 5 px beside it' : ''}: dependants follow and only the line's numbers change`, async () => {
      const page = await open(figFragment(dragFigure));
      const box = await (await page.$('#figure')).boundingBox();
      const from = await pixelOf(page, 3, 2);
      const to = await pixelOf(page, 5, 3);
      await gesture(page, { x: box.x + from.x + off, y: box.y + from.y }, { x: box.x + to.x + off, y: box.y + to.y });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const lines = (await text(page)).split('\n');
      assert.equal(lines[0], 'a = point( 5,3 )  ; the one dragged');
      assert.deepEqual(lines.slice(1), dragFigure.split('\n').slice(1));
      await assertCross(page, await pixelOf(page, 5, 3), Green);
      // The midpoint of a and B, now at (0.5, 1).
      await assertCross(page, await pixelOf(page, 0.5, 1), Black, { clear: false });
      // The whole drag is one step of the text's undo, and the figure follows.
      await page.click('.cm-content');
      await page.keyboard.down('Control');
      await page.keyboard.press('z');
      await page.keyboard.up('Control');
      await frame(page);
      assert.equal(await text(page), dragFigure);
      // The undo takes the caret back to a's line, which highlights a.
      await assertCross(page, await pixelOf(page, 3, 2), [0x80, 0, 0]);
      await page.close();
    });
  }

  it('writes a dragged point on a line back as its new parameter', async () => {
    const figure = 'A = POINT(-10 , 0)\nB = POINT(10 , 0)\nD = DROITE(A, B)\nM = POINTSUR(D, T=0.5)';
    const page = await open(figFragment(figure));
    const box = await (await page.$('#figure')).boundingBox();
    const from = await pixelOf(page, 0, 0);
    await page.mouse.move(box.x + from.x, box.y + from.y);
    await page.mouse.down();
    await page.mouse.move(box.x + from.x + 50, box.y + from.y + 7);
    await page.mouse.up();
    await frame(page);
    const lines = (await text(page)).split('\n');
    assert.deepEqual(lines.slice(0, 3), figure.split('\n').slice(0, 3));
    assert.match(lines[3], /^M = POINTSUR\(D, T=[\d.]+\)$/);
    assert.notEqual(lines[3], 'M = POINTSUR(D, T=0.5)');
    // The point stays on its line, where the mouse left it.
    await assertCross(page, await pixelOf(page, 5, 0), Green, { clear: false });
    await page.close();
  });

  it('reopens the same figure from the link "Copier le lien" makes', async () => {
    const figure = 'A = POINT(-7 , 3)\nB = POINT(6 , -5)\nK = CERCLE(A, B)\n; é è à ç « » €';
    const page = await open(figFragment(figure));
    await page.click('#cmd-link');
    await page.waitForFunction(() => document.getElementById('link').value !== '');
    const link = await page.$eval('#link', (e) => e.value);
    assert.match(link, /#z=[A-Za-z0-9_-]+&v=[^&]+$/);
    const shot = await page.$eval('#figure', (c) => c.toDataURL());
    const again = await open(link.slice(link.indexOf('#')));
    assert.equal(await text(again), figure);
    assert.equal(await again.$eval('#figure', (c) => c.toDataURL()), shot);
    await page.close();
    await again.close();
  });

  // A damaged link, at the start and on a page already open: the text stays
  // and the status line says what was wrong.
  const notUtf8 = zlib.deflateRawSync(Buffer.from([0x41, 0x20, 0xe9, 0x0a])).toString('base64url');
  for (const [fragment, problem] of [
    ['#fig=%E0%A4%A', /« % »/],
    ['#fig=A%20%3D%20POINT(1%2C%202)%ff', /UTF-8/],
    ['#z=!!!', /base64url/],
    ['#z=A', /base64url/],
    ['#z=AAAA', /compressées sont abîmées/],
    ['#z=' + 'A'.repeat(5000), /compressées sont abîmées/],
    ['#z=' + notUtf8, /UTF-8/],
  ]) {
    it(`keeps the text it had when opened on the damaged link ${fragment.slice(0, 20)}`, async () => {
      const example = readFileSync(new URL('../../examples/triangle.fig', import.meta.url), 'latin1').replace(/\r\n$/, '').split('\r\n').join('\n');
      const page = await open(fragment);
      assert.equal(await text(page), example);
      assert.match(await page.$eval('#status', (e) => e.textContent), problem);
      await page.evaluate(() => window.tramix.view.dispatch({ changes: { from: 0, insert: '; mine\n' } }));
      await page.evaluate((f) => {
        document.getElementById('status').textContent = '';
        location.hash = f;
      }, fragment === '#z=!!!' ? '#z=AAAA' : '#z=!!!');
      await page.waitForFunction(() => document.getElementById('status').textContent !== '');
      assert.equal(await text(page), '; mine\n' + example);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  it('refuses a link of 1 GB of zeros at its 8 MB cap, without the memory the whole would take', async () => {
    const deflate = zlib.createDeflateRaw({ level: 9 });
    const parts = [];
    deflate.on('data', (chunk) => parts.push(chunk));
    const zeros = Buffer.alloc(1 << 20);
    for (let k = 0; k < 1024; ++k) deflate.write(zeros);
    await new Promise((done) => deflate.end(done));
    const fragment = '#z=' + Buffer.concat(parts).toString('base64url');
    assert.ok(fragment.length > 1e6);
    const page = await open(fragment);
    assert.match(await page.$eval('#status', (e) => e.textContent), /dépasse 8 Mo/);
    // The most any page's process ever held (inflated in full, it held 1.2 GB).
    const cdp = await browser.target().createCDPSession();
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    for (const p of processInfo.filter((p) => p.type === 'renderer')) {
      const peak = Number(readFileSync(`/proc/${p.id}/status`, 'utf8').match(/VmHWM:\s+(\d+) kB/)[1]) * 1024;
      assert.ok(peak < 512 << 20, `a page process held ${peak} bytes`);
    }
    await cdp.detach();
    await page.close();
  });

  it('carries the view in "Copier le lien", and the link shows the figure at that view', async () => {
    const page = await open(figFragment(dragFigure));
    const box = await (await page.$('#figure')).boundingBox();
    await page.mouse.move(box.x + 100, box.y + 80);
    await page.mouse.wheel({ deltaY: -200 });
    await page.mouse.move(box.x + 300, box.y + 300);
    await page.mouse.down();
    await page.mouse.move(box.x + 250, box.y + 330);
    await page.mouse.up();
    await page.click('#cmd-link');
    await page.waitForFunction(() => document.getElementById('link').value !== '');
    const link = await page.$eval('#link', (e) => e.value);
    const viewOf = (p) => p.evaluate(() => window.tramix.currentView());
    const same = (a, b) => Math.abs(a.scale / b.scale - 1) < 1e-12 && Math.abs(a.x - b.x) < 1e-9 && Math.abs(a.y - b.y) < 1e-9;
    const shown = await viewOf(page);
    assert.notEqual(shown.scale, 20);
    const shot = await page.$eval('#figure', (c) => c.toDataURL());
    const again = await open(link.slice(link.indexOf('#')));
    assert.ok(same(await viewOf(again), shown), JSON.stringify([await viewOf(again), shown]));
    assert.equal(await again.$eval('#figure', (c) => c.toDataURL()), shot);
    // On another screen the same figure point is at the centre.
    const small = await open(link.slice(link.indexOf('#')), { width: 700, height: 500, deviceScaleFactor: 1 });
    assert.ok(same(await viewOf(small), shown));
    // A view that cannot be used is said, and the figure still opens.
    const bad = await open(figFragment(dragFigure) + '&v=0,1,2');
    assert.equal(await text(bad), dragFigure);
    assert.match(await bad.$eval('#status', (e) => e.textContent), /vue du lien est illisible/);
    for (const p of [page, again, small, bad]) await p.close();
  });

  for (const device of ['mouse', 'touch']) {
    it(`takes back and redoes an edit and a drag with the ↶ and ↷ buttons, by ${device}`, async () => {
      const page = await open(figFragment(dragFigure), device === 'touch'
        ? { width: 360, height: 740, deviceScaleFactor: 1, isMobile: true, hasTouch: true } : viewport);
      const press = async (id) => {
        const b = await (await page.$(id)).boundingBox();
        if (device === 'touch') await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
        else await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
        await frame(page);
      };
      const disabled = (id) => page.$eval(id, (b) => b.disabled);
      assert.ok(await disabled('#cmd-undo'));
      assert.ok(await disabled('#cmd-redo'));
      await page.evaluate(() => window.tramix.view.dispatch({ changes: { from: 0, insert: 'Z = POINT(0 , 0)\n' }, userEvent: 'input' }));
      const box = await (await page.$('#figure')).boundingBox();
      const from = await pixelOf(page, 3, 2), to = await pixelOf(page, 4, 3);
      await page.mouse.move(box.x + from.x, box.y + from.y);
      await page.mouse.down();
      await page.mouse.move(box.x + to.x, box.y + to.y);
      await page.mouse.up();
      const dragged = await text(page);
      assert.notEqual(dragged, 'Z = POINT(0 , 0)\n' + dragFigure);
      await press('#cmd-undo');
      assert.equal(await text(page), 'Z = POINT(0 , 0)\n' + dragFigure);
      await assertCross(page, await pixelOf(page, 3, 2), Green);
      await press('#cmd-undo');
      assert.equal(await text(page), dragFigure);
      assert.ok(await disabled('#cmd-undo'));
      await press('#cmd-redo');
      await press('#cmd-redo');
      assert.equal(await text(page), dragged);
      assert.ok(await disabled('#cmd-redo'));
      await page.close();
    });
  }

  it('keeps the text in the browser: back after a reload, offered in a bar when a link is opened', async () => {
    const page = await open('');
    const mine = 'A = POINT(1 , 1)\n; mine, never saved';
    await page.evaluate((t) => {
      const { view } = window.tramix;
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: t } });
    }, mine);
    await frame(page);
    const offer = () => page.$eval('#offer', (e) => !e.hidden);
    // A reload is asked about (the text is not saved), and the text comes back.
    page.on('dialog', (d) => d.accept());
    await page.reload();
    await ready(page);
    assert.equal(await text(page), mine);
    assert.match(await page.$eval('#status', (e) => e.textContent), /rétabli/);
    assert.equal(await offer(), false);
    // Another page is loaded each time, not the same one told of a new link.
    const load = async (fragment) => {
      await page.goto('about:blank');
      await page.goto(pageUrl + fragment);
      await ready(page);
    };
    // A damaged link keeps it too.
    await load('#z=AAAA');
    assert.equal(await text(page), mine);
    assert.match(await page.$eval('#status', (e) => e.textContent), /abîmées/);
    // A link wins, and the text is offered until it is taken or let go.
    for (const answer of ['#offer-take', '#offer-drop']) {
      await load(figFragment(dragFigure));
      assert.equal(await text(page), dragFigure);
      assert.ok(await offer());
      await page.reload();
      await ready(page);
      assert.ok(await offer(), 'offered again until answered');
      await page.click(answer);
      assert.equal(await offer(), false);
      assert.equal(await text(page), answer === '#offer-take' ? mine : dragFigure);
    }
    await load(figFragment(dragFigure));
    assert.equal(await offer(), false, 'let go, it is not offered again');
    await page.close();
  });

  it('names the word of a macro the browser does not hold', async () => {
    const page = await open(figFragment('A = POINT(1 , 1)\nB = POINT(3 , 1)\nK = MONCERCLE(A, B)\nL = DIAMETRE(A, B)'));
    assert.ok(await made(page, 'B'));
    assert.equal(await page.$eval('#problems', (e) => e.textContent),
      '1 erreur — ligne 3 : MONCERCLE n’est ni un mot-clé ni une macro de ce navigateur');
    await page.close();
  });

  it('exports a PNG with the canvas pixels', async () => {
    const page = await open(figFragment(dragFigure));
    const { name, bytes } = await downloadOf(page, '#cmd-png');
    assert.match(name, /\.png$/);
    const same = await page.evaluate(async (png) => {
      const c = document.getElementById('figure');
      const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob());
      if (image.width !== c.width || image.height !== c.height) return 'size';
      const copy = new OffscreenCanvas(c.width, c.height).getContext('2d');
      copy.drawImage(image, 0, 0);
      const a = copy.getImageData(0, 0, c.width, c.height).data;
      const b = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return `byte ${i}`;
      return 'same';
    }, bytes.toString('base64'));
    assert.equal(same, 'same');
    await page.close();
  });

  it('colours each token as the engine reads it', async () => {
    const figure = [
      'A = point(1 , 2)',
      'I = MI LIEU(A, Milieu)',
      'J = MILEU(A, B)',
      'COULEURFOND = JAUNE',
      'cacher(A)',
      "'POINT(1, 2)",
    ].join('\n');
    const page = await open(figFragment(figure));
    // Each line's coloured pieces: [text, colour class].
    const pieces = await page.$$eval('.cm-line', (lines) => lines.map((line) => [...line.querySelectorAll('[class*="tok-"]')]
      .map((span) => [span.textContent, [...span.classList].find((c) => c.startsWith('tok-'))])));
    assert.deepEqual(pieces, [
      [['A', 'tok-variableName'], ['=', 'tok-operator'], ['point', 'tok-keyword'], ['(', 'tok-punctuation'],
        ['1', 'tok-number'], [',', 'tok-punctuation'], ['2', 'tok-number'], [')', 'tok-punctuation']],
      // A keyword with a space inside is one, as the engine reads it; a name
      // spelt like one among the arguments is a name.
      [['I', 'tok-variableName'], ['=', 'tok-operator'], ['MI LIEU', 'tok-keyword'], ['(', 'tok-punctuation'],
        ['A', 'tok-variableName'], [',', 'tok-punctuation'], ['Milieu', 'tok-variableName'], [')', 'tok-punctuation']],
      // No keyword: a macro's place.
      [['J', 'tok-variableName'], ['=', 'tok-operator'], ['MILEU', 'tok-macroName'], ['(', 'tok-punctuation'],
        ['A', 'tok-variableName'], [',', 'tok-punctuation'], ['B', 'tok-variableName'], [')', 'tok-punctuation']],
      [['COULEURFOND', 'tok-typeName'], ['=', 'tok-operator'], ['JAUNE', 'tok-atom']],
      [['cacher', 'tok-keyword'], ['(', 'tok-punctuation'], ['A', 'tok-variableName'], [')', 'tok-punctuation']],
      [["'POINT(1, 2)", 'tok-comment']],
    ]);
    await page.close();
  });

  it('marks a mistyped keyword with its message while the rest of the figure draws', async () => {
    const figure = 'A = POINT(3 , 2)\nB = POINT(-4 , -1)\nI = MILEU(A, B)\nC = POINT(0 , 4)\nLONGUEURS = POINT(0 , -4)';
    const page = await open(figFragment(figure));
    // Each mark on its token, with the engine's message in its tooltip.
    for (const [severity, token, message] of [['error', 'MILEU', /MILEU.*MILIEU/], ['warning', 'LONGUEURS', /coupé/]]) {
      const mark = await page.waitForSelector(`.cm-lintRange-${severity}`);
      assert.equal(await mark.evaluate((e) => e.textContent), token);
      assert.equal(await page.$$eval(`.cm-lint-marker-${severity}`, (m) => m.length), 1);
      const box = await mark.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      const tip = await page.waitForFunction((s) => document.querySelector(`.cm-tooltip-lint .cm-diagnostic-${s}`), {}, severity);
      assert.match(await tip.evaluate((e) => e.textContent), message);
      await page.mouse.move(0, 0);
      await page.waitForFunction(() => !document.querySelector('.cm-tooltip-lint'));
    }
    assert.equal(await page.$eval('#problems', (e) => e.textContent),
      '1 erreur, 1 avertissement — ligne 3 : MILEU n’est ni un mot-clé ni une macro de ce navigateur');
    for (const [x, y] of [[3, 2], [-4, -1], [0, 4]]) await assertCross(page, await pixelOf(page, x, y), Green);
    // Mended, the mark goes.
    await page.evaluate(() => {
      const { view } = window.tramix;
      const at = view.state.doc.toString().indexOf('MILEU');
      view.dispatch({ changes: { from: at, to: at + 5, insert: 'MILIEU' } });
    });
    await page.waitForFunction(() => !document.querySelector('.cm-lintRange-error'));
    assert.equal(await page.$eval('#problems', (e) => e.textContent), '1 avertissement');
    await page.close();
  });

  it('exports the figure as SVG and as TikZ', async () => {
    const figure = `${dragFigure}\nK = CERCLE(B, 2)\nMESURER(a, B)`.replace(/\ba\b/g, 'A');
    const page = await open(figFragment(figure));
    const svg = await downloadOf(page, '#cmd-svg');
    assert.match(svg.name, /\.svg$/);
    const parsed = await page.evaluate((source) => {
      const doc = new DOMParser().parseFromString(source, 'image/svg+xml');
      if (doc.querySelector('parsererror')) return null;
      return { texts: [...doc.querySelectorAll('text')].map((t) => t.textContent), groups: [...doc.querySelectorAll('g[id]')].map((g) => g.id) };
    }, svg.bytes.toString('utf8'));
    assert.ok(parsed, 'the SVG is well-formed');
    // A label for each point, and the measure.
    for (const label of ['A', 'B', 'M']) assert.ok(parsed.texts.includes(label), `label ${label} in ${parsed.texts}`);
    assert.equal(parsed.texts.length, 4, `texts ${parsed.texts}`);
    for (const name of ['A', 'B', 'M', 'S', 'K']) assert.ok(parsed.groups.includes(name), `group ${name} in ${parsed.groups}`);
    const tikz = await downloadOf(page, '#cmd-tikz');
    assert.match(tikz.name, /\.tex$/);
    assert.match(tikz.bytes.toString('utf8'), /\\begin\{tikzpicture\}[^]*\\end\{tikzpicture\}/);
    // The canvas is drawn as before.
    await assertCross(page, await pixelOf(page, 3, 2), Green);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // Files as the disk holds them, the text the page shows, and what "Sauver"
  // writes back: code page 850 whenever every character fits.
  const cp850 = Buffer.from([0x3b, 0x20, 0x82, 0x85, 0x87, 0x0d, 0x0a, ...Buffer.from('A = POINT(1 , 2)\r\n')]);
  for (const { file, bytes, shown, saved } of [
    { file: 'oem.fig', bytes: cp850, shown: '; éàç\nA = POINT(1 , 2)', saved: cp850 },
    { file: 'utf8.fig', bytes: Buffer.from('; 5 € le point\r\nA = POINT(1 , 2)\r\n'), shown: '; 5 € le point\nA = POINT(1 , 2)' },
    // A file is saved back as it came: its encoding, its line ends, its last line's.
    { file: 'fits.fig', bytes: Buffer.from('; éàç\nA = POINT(1 , 2)'), shown: '; éàç\nA = POINT(1 , 2)' },
    { file: 'kept.fig', bytes: Buffer.from('A = POINT(1 , 2)\r\n\x1a; after the end\r\n', 'latin1'),
      shown: 'A = POINT(1 , 2)\n\x1a; after the end' },
  ]) {
    it(`opens ${file} and saves it back`, async () => {
      const page = await open('');
      const path = join(uploads, file);
      writeFileSync(path, bytes);
      await (await page.$('#open-input')).uploadFile(path);
      await page.waitForFunction((t) => window.tramix.view.state.doc.toString() === t, {}, shown);
      assert.ok(await made(page, 'A'));
      const back = await downloadOf(page, '#cmd-save');
      assert.equal(back.name, file);
      assert.deepEqual(back.bytes, saved ?? bytes);
      rmSync(path);
      await page.close();
    });
  }

  it('keeps a macro file of its own between visits', async () => {
    const figure = 'A = POINT(1 , 1)\nB = POINT(4 , 2)\nC = MIROIR(A, B)';
    const page = await open(figFragment(figure));
    assert.ok(!(await made(page, 'C')));
    await page.click('#cmd-macros');
    await page.$eval('#macro-text', (e) => { e.value = 'MACRO MIROIR(A,B)\nDEBUT\nRESULT = SYMETRIQUE(P1, P2)\nFIN\n'; });
    await page.click('#macro-save');
    await frame(page);
    assert.ok(await made(page, 'C'));
    const later = await open(figFragment(figure), viewport, page.context);
    assert.ok(await made(later, 'C'));
    await later.click('#cmd-macros');
    await later.click('#macro-reset');
    await frame(later);
    assert.ok(!(await made(later, 'C')));
    await later.close();
    await page.close();
  });

  it('zooms about the pointer with the wheel and with a pinch, and from the keyboard', async () => {
    const page = await open(figFragment(dragFigure));
    const box = await (await page.$('#figure')).boundingBox();
    const scale = () => page.evaluate(() => window.tramix.engine.scale());
    const near = (a, b) => Math.abs(a.x - b.x) <= 1 && Math.abs(a.y - b.y) <= 1;

    const a = await pixelOf(page, 3, 2);
    await page.mouse.move(box.x + a.x, box.y + a.y);
    await page.mouse.wheel({ deltaY: -300 });
    await frame(page);
    assert.ok((await scale()) > 10);
    assert.ok(near(await pixelOf(page, 3, 2), a), 'the point under the wheel stays put');

    // Two fingers 100 pixels apart spread to 200 about B's pixel.
    const b = await pixelOf(page, -4, -1);
    const before = await scale();
    const cdp = await page.createCDPSession();
    const touch = (type, spread) => cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [
        { x: box.x + b.x - spread, y: box.y + b.y, id: 1 },
        { x: box.x + b.x + spread, y: box.y + b.y, id: 2 },
      ],
    });
    await touch('touchStart', 50);
    for (let spread = 60; spread <= 100; spread += 10) await touch('touchMove', spread);
    await touch('touchEnd');
    await frame(page);
    assert.ok(Math.abs((await scale()) / before - 2) < 0.05, `pinch scale ${(await scale()) / before}`);
    const after = await pixelOf(page, -4, -1);
    assert.ok(near(after, b), `the point between the fingers stays put: ${JSON.stringify([b, after])}`);

    await page.focus('#figure');
    const s = await scale();
    await page.keyboard.press('+');
    assert.ok(Math.abs((await scale()) / s - 1.1) < 1e-9);
    await page.keyboard.press('0');
    await frame(page);
    for (const [x, y] of [[3, 2], [-4, -1]]) {
      const p = await pixelOf(page, x, y);
      assert.ok(p.x >= 0 && p.y >= 0 && p.x < box.width && p.y < box.height, 'every point in view after "0"');
    }
    const left = await pixelOf(page, 3, 2);
    await page.keyboard.press('ArrowLeft');
    assert.deepEqual(await pixelOf(page, 3, 2), { x: left.x + 20, y: left.y });

    // Dragging the empty background carries the figure along.
    const a0 = await pixelOf(page, 3, 2);
    await page.mouse.move(box.x + 200, box.y + 5);
    await page.mouse.down();
    await page.mouse.move(box.x + 170, box.y + 25);
    await page.mouse.up();
    await frame(page);
    assert.deepEqual(await pixelOf(page, 3, 2), { x: a0.x - 30, y: a0.y + 20 });
    await assertCross(page, { x: a0.x - 30, y: a0.y + 20 }, Green);
    await page.close();
  });

  it('works on a 360-pixel-wide screen: the text above the figure, the commands in view or behind "⋯"', async () => {
    const page = await open(figFragment(dragFigure), { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const editor = await (await page.$('#editor')).boundingBox();
    const figure = await (await page.$('#figure')).boundingBox();
    assert.ok(editor.y + editor.height <= figure.y, 'the text is above the figure');
    assert.ok(figure.width <= 360 && figure.height > 200);
    // Drawn at the device pixel ratio.
    assert.equal(await page.$eval('#figure', (c) => c.width), Math.round(figure.width * 2));
    // Each control: [id, shown, its box].
    const controls = () => page.$$eval('.toolbar :is(button, select, input)', (all) => all.map((e) => {
      const r = e.getBoundingClientRect();
      return [e.id, e.getClientRects().length > 0, { left: r.left, right: r.right, top: r.top, bottom: r.bottom }];
    }));
    const within = ({ left, right, top, bottom }) => left >= 0 && right <= 360 && top >= 0 && bottom <= 740;
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 360, 'nothing scrolls sideways');
    const closed = await controls();
    const inBar = closed.filter(([, shown]) => shown);
    assert.deepEqual(inBar.map(([id]) => id), ['cmd-open', 'cmd-save', 'cmd-undo', 'cmd-redo', 'cmd-show-all', 'cmd-more']);
    for (const [id, , box] of inBar) assert.ok(within(box), `${id} in view: ${JSON.stringify(box)}`);
    await page.screenshot({ path: join(shots, 'narrow.png') });

    const tap = async (id) => {
      const b = await (await page.$(id)).boundingBox();
      await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
    };
    await tap('#cmd-more');
    const open360 = await controls();
    for (const [id, shown, box] of open360) {
      assert.ok(shown, `${id} shown with the menu open`);
      assert.ok(within(box), `${id} in view: ${JSON.stringify(box)}`);
    }
    await page.screenshot({ path: join(shots, 'narrow-menu.png') });
    // A command of the menu works and closes it.
    const scale = await page.evaluate(() => window.tramix.engine.scale());
    await tap('#cmd-zoom-in');
    assert.ok(Math.abs((await page.evaluate(() => window.tramix.engine.scale())) / scale - 1.1) < 1e-9);
    assert.equal((await controls()).filter(([, shown]) => shown).length, inBar.length);
    // So does a tap outside it, and Escape.
    await tap('#cmd-more');
    await page.touchscreen.tap(figure.x + 50, figure.y + 50);
    assert.equal((await controls()).filter(([, shown]) => shown).length, inBar.length);
    await tap('#cmd-more');
    await page.keyboard.press('Escape');
    assert.equal((await controls()).filter(([, shown]) => shown).length, inBar.length);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'cmd-more');
    await page.close();
  });

  it('shows every command in one bar on a wide screen', async () => {
    const page = await open(figFragment(dragFigure));
    // In reading order, row by row.
    const bar = await page.$$eval('.toolbar :is(button, select, input)', (all) => all.filter((e) => e.getClientRects().length)
      .map((e) => [e.id, e.getBoundingClientRect()]).sort(([, a], [, b]) => a.bottom <= b.top ? -1 : b.bottom <= a.top ? 1 : a.left - b.left)
      .map(([id]) => id));
    assert.deepEqual(bar, ['cmd-new', 'cmd-open', 'cmd-save', 'examples', 'cmd-macros', 'cmd-undo', 'cmd-redo', 'cmd-run', 'cmd-zoom-in',
      'cmd-zoom-out', 'cmd-properties', 'cmd-hidden', 'cmd-show-all', 'cmd-png', 'cmd-svg', 'cmd-tikz', 'cmd-link', 'link']);
    await page.close();
  });
});

// ---- The table of page cases, as the page shows them ----

// session/tests/page_cases.txt read as the session's tests read it: its
// cases, each a list of { line, word, words, rest, block }.
function readPageCases(path) {
  const lines = readFileSync(path, 'utf8').split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  const cases = [];
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i];
    if (line === '' || line[0] === '#') continue;
    const [word, ...words] = line.split(' ').filter(Boolean);
    const step = { line: i + 1, word, words, rest: line.slice(line.indexOf(word) + word.length + 1), block: '' };
    if (word === 'case') {
      cases.push({ name: words[0] ?? '', steps: [] });
      continue;
    }
    if (word === 'text' || word === 'expect-text') {
      const block = [];
      while (lines[++i] !== 'end') {
        if (i >= lines.length) throw new Error(`${path}: block without end`);
        block.push(lines[i]);
      }
      step.block = block.join('\n');
    }
    cases.at(-1).steps.push(step);
  }
  return cases;
}

const pageCases = readPageCases(new URL('../../session/tests/page_cases.txt', import.meta.url));
const CaseStyles = { name: 'name', construction: 'construction', command: 'command', macro: 'macro', colourRole: 'colour-role',
  colour: 'colour', number: 'number', comment: 'comment' };
const CaseCursors = { default: 'default', open: 'grab', closed: 'grabbing' };
// CDP's button and buttons, and PointerEvent's button.
const CaseButtons = { primary: ['left', 1, 0], middle: ['middle', 4, 1], secondary: ['right', 2, 2] };
const none = (words) => (words.join(' ') === 'none' ? '' : words.join(' '));

// Plays a case on a page through its editor, its keyboard and pointer events
// chromium makes from mouse, pen and touch input.
async function playCase(page, steps) {
  const cdp = await page.createCDPSession();
  await page.click('#cmd-new');
  await page.$eval('#figure', (c) => { c.style.flex = 'none'; c.style.width = '400px'; c.style.height = '300px'; });
  await page.waitForFunction(() => window.tramix.state.width === 400 && window.tramix.state.height === 300);
  await page.evaluate(() => {
    window.tramix.state.liveRuns = false;
    window.tramix.engine.stepClock(1000);
  });
  const box = await (await page.$('#figure')).boundingBox();
  const touches = new Map();
  const kept = new Map();
  const pointOf = (name) => page.evaluate((n) => window.tramix.engine.point(n), name);
  const lineOf = async (n) => (await text(page)).split('\n')[n];
  const mouse = (type, kind, x, y, button = 'none', buttons = 0) => cdp.send('Input.dispatchMouseEvent', {
    type, x: box.x + x, y: box.y + y, button, buttons, clickCount: type === 'mouseMoved' ? 0 : 1, pointerType: kind,
  });
  const touch = (type) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: [...touches].map(([id, at]) => ({ id: Number(id), x: box.x + at.x, y: box.y + at.y })),
  });
  // A second mouse press while one is held cannot come from chromium's one
  // mouse: its pointer events are made by hand, as a lost release leaves them.
  const synthetic = (type, id, x, y, button) => page.$eval('#figure', (c, type, id, x, y, button) => {
    c.dispatchEvent(new PointerEvent(type, { pointerId: 100 + id, pointerType: 'mouse', button, bubbles: true, clientX: x, clientY: y }));
  }, type, Number(id), box.x + x, box.y + y, CaseButtons[button]?.[2] ?? 0);
  // Which of the mouse and the pen is down, with its button.
  let held = null;
  const kinds = new Map();
  const setDoc = (from, to, insert) => page.evaluate((from, to, insert) => {
    const { view } = window.tramix;
    view.dispatch({ changes: { from, to: to ?? view.state.doc.length, insert }, userEvent: 'input' });
  }, from, to, insert);
  for (const step of steps) {
    const w = step.words;
    const where = `page_cases.txt:${step.line}`;
    const n = (i) => Number(w[i]);
    switch (step.word) {
      case 'size':
        await page.$eval('#figure', (c, wd, ht) => { c.style.width = `${wd}px`; c.style.height = `${ht}px`; }, n(0), n(1));
        await page.waitForFunction((wd, ht) => window.tramix.state.width === wd && window.tramix.state.height === ht, {}, n(0), n(1));
        break;
      case 'scale':
        await page.evaluate((s) => { const { engine } = window.tramix; const c = engine.centre(); engine.showView(s, c.x, c.y); }, n(0));
        break;
      case 'clock-step':
        await page.evaluate((s) => window.tramix.engine.stepClock(s), n(0));
        break;
      case 'text':
        await setDoc(0, null, step.block);
        break;
      case 'replace-line': {
        const lines = (await text(page)).split('\n');
        const from = lines.slice(0, n(0)).reduce((at, l) => at + l.length + 1, 0);
        await setDoc(from, from + lines[n(0)].length, step.rest.slice(step.rest.indexOf(' ') + 1));
        break;
      }
      case 'run':
        await page.evaluate(() => window.tramix.run());
        break;
      case 'live':
        await page.evaluate(() => window.tramix.runLive());
        break;
      case 'redraw':
        await page.keyboard.press('F9');
        break;
      case 'down': {
        const [id, kind, button, x, y] = [w[0], w[1], w[2], n(3), n(4)];
        kinds.set(id, kind);
        if (kind === 'touch') {
          touches.set(id, { x, y });
          await touch('touchStart');
          await page.evaluate(() => { window.tramix.state.menu = null; });
        } else if (held) {
          kinds.set(id, 'synthetic');
          await synthetic('pointerdown', id, x, y, button);
        } else {
          held = CaseButtons[button].slice(0, 2);
          await mouse('mousePressed', kind, x, y, ...held);
        }
        break;
      }
      case 'move': {
        const [id, x, y] = [w[0], n(1), n(2)];
        if (kinds.get(id) === 'touch') {
          touches.set(id, { x, y });
          await touch('touchMove');
        } else if (kinds.get(id) === 'synthetic') {
          await synthetic('pointermove', id, x, y);
        } else {
          await mouse('mouseMoved', kinds.get(id), x, y, held?.[0] ?? 'none', held?.[1] ?? 0);
        }
        break;
      }
      case 'up': {
        const [id, x, y] = [w[0], n(1), n(2)];
        if (kinds.get(id) === 'touch') {
          touches.delete(id);
          await touch(touches.size ? 'touchMove' : 'touchEnd');
        } else if (kinds.get(id) === 'synthetic') {
          await synthetic('pointerup', id, x, y);
        } else {
          await mouse('mouseReleased', kinds.get(id), x, y, held?.[0] ?? 'left', 0);
          held = null;
        }
        break;
      }
      case 'longpress':
        await page.waitForFunction(() => window.tramix.state.menu !== null);
        break;
      case 'zoom':
        for (let k = 0; k < Math.abs(n(0)); ++k) await page.click(n(0) > 0 ? '#cmd-zoom-in' : '#cmd-zoom-out');
        break;
      case 'wheel':
        await mouse('mouseMoved', 'mouse', n(1), n(2));
        await cdp.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x: box.x + n(1), y: box.y + n(2), deltaX: 0, deltaY: -100 * n(0) });
        await page.waitForFunction(() => window.tramix.state.last !== 0);
        break;
      case 'pan':
        await page.evaluate((dx, dy) => window.tramix.answer(window.tramix.engine.pan(dx, dy)), n(0), n(1));
        break;
      case 'fit':
        await page.click('#cmd-show-all');
        break;
      case 'keep':
        kept.set(w[0], await pointOf(w[0]));
        break;
      case 'expect-kept':
      case 'expect-moved': {
        const now = await pointOf(w[0]), before = kept.get(w[0]);
        const same = Math.abs(now.x - before.x) < 1e-9 && Math.abs(now.y - before.y) < 1e-9;
        assert.equal(same, step.word === 'expect-kept', `${where}: ${JSON.stringify([before, now])}`);
        break;
      }
      case 'expect-point': {
        const at = await pointOf(w[0]);
        assert.ok(Math.abs(at.x - n(1)) < 1e-6 && Math.abs(at.y - n(2)) < 1e-6, `${where}: ${JSON.stringify(at)}`);
        break;
      }
      case 'expect-ran':
        assert.equal(((await page.evaluate(() => window.tramix.state.last)) & 1) !== 0, w[0] === 'yes', where);
        break;
      case 'expect-text':
        assert.equal(await text(page), step.block, where);
        break;
      case 'expect-no-edit':
        assert.equal(await page.evaluate(() => window.tramix.state.edits), 0, where);
        break;
      case 'expect-styles': {
        const line = await lineOf(n(0));
        const styles = await page.evaluate((l) => window.tramix.engine.styles(l), line);
        const bytes = (column) => Buffer.byteLength(line.slice(0, column));
        assert.equal(styles.map((s) => `${CaseStyles[s.style]}:${bytes(s.from)}-${bytes(s.to)}`).join(' '), none(w.slice(1)), where);
        break;
      }
      case 'expect-marks':
        assert.equal(await page.evaluate(() => window.tramix.state.marks.length), n(0), where);
        break;
      case 'expect-mark': {
        const mark = await page.evaluate((i) => window.tramix.state.marks[i], n(0));
        assert.deepEqual([mark.Line, mark.Severity === 2 ? 'erreur' : 'avertissement', `${mark.Begin}-${mark.End}`, mark.Message],
          [n(1), w[2], w[3], none(w.slice(4))], where);
        break;
      }
      case 'expect-find': {
        // The caret on the line, then F8, Shift+F8, or its line's message.
        const [line, direction, index] = [n(0), n(1), n(2)];
        const place = () => page.evaluate(() => {
          const { view } = window.tramix;
          const head = view.state.selection.main.head;
          const l = view.state.doc.lineAt(head);
          return { line: l.number - 1, column: head - l.from };
        });
        await page.evaluate((l) => {
          const { view } = window.tramix;
          view.focus();
          view.dispatch({ selection: { anchor: view.state.doc.line(l + 1).from } });
        }, line);
        const mark = index < 0 ? null : await page.evaluate((i) => window.tramix.state.marks[i], index);
        if (direction === 0) {
          assert.equal(await page.$eval('#caret-mark', (e) => e.textContent), mark ? `Ligne ${line + 1} : ${mark.Message}` : '', where);
          break;
        }
        if (direction < 0) await page.keyboard.down('Shift');
        await page.keyboard.press('F8');
        if (direction < 0) await page.keyboard.up('Shift');
        const at = await place();
        const markText = mark ? (await lineOf(mark.Line)) : '';
        const expected = mark ? { line: mark.Line, column: Buffer.from(markText).subarray(0, mark.Begin).toString().length } : { line, column: 0 };
        assert.deepEqual(at, expected, where);
        break;
      }
      case 'expect-count':
        assert.equal(await page.evaluate(() => window.tramix.engine.problemCount()), none(w), where);
        assert.ok((await page.$eval('#problems', (e) => e.textContent)).startsWith(none(w)), where);
        break;
      case 'expect-status': {
        const problems = await page.$eval('#problems', (e) => e.textContent);
        const status = await page.evaluate(() => window.tramix.engine.status());
        assert.equal(status, none(w), where);
        assert.equal(problems.includes('F9 pour redessiner'), status !== '', where);
        break;
      }
      case 'expect-view': {
        const { scale, x, y } = await page.evaluate(() => window.tramix.currentView());
        assert.ok(Math.abs(scale - n(0)) <= 1e-6 * n(0) && Math.abs(x - n(1)) < 1e-6 && Math.abs(y - n(2)) < 1e-6,
          `${where}: ${JSON.stringify({ scale, x, y })}`);
        break;
      }
      case 'expect-hover': {
        const [kind, x, y, cursor] = [w[0], n(1), n(2), w[3]];
        const hover = await page.evaluate((k, x, y) => {
          const { engine } = window.tramix;
          return engine.hover(engine.kindOf(k), x, y);
        }, kind, x, y);
        assert.deepEqual([hover.Cursor, hover.Name], [['default', 'open', 'closed'].indexOf(cursor), none(w.slice(4))], where);
        // A mouse at rest over the canvas shows it.
        if (kind === 'mouse' && !held && touches.size === 0) {
          await mouse('mouseMoved', 'mouse', x, y);
          assert.equal(await page.$eval('#figure', (c) => c.style.cursor), CaseCursors[cursor], where);
        }
        break;
      }
      case 'expect-menu': {
        const { last, menu } = await page.evaluate(() => ({ last: window.tramix.state.last, menu: window.tramix.state.menu }));
        assert.ok(last & 4, where);
        assert.equal(menu.Name, none(w), where);
        break;
      }
      default:
        assert.fail(`${where}: unknown step ${step.word}`);
    }
  }
}

describe('the table of page cases', () => {
  for (const { name, steps } of pageCases) {
    it(name, async () => {
      const page = await open('');
      await playCase(page, steps);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe('a page while it is typed', () => {
  it('keeps a point at random in place while a comment is typed, and draws it anew on F9', async () => {
    const page = await open(figFragment('A = POINT\nB = POINT(1 , 1)'));
    const at = () => page.evaluate(() => window.tramix.engine.point('A'));
    const before = await at();
    const runs = await page.evaluate(() => window.tramix.state.runs);
    await page.evaluate(() => {
      const { view } = window.tramix;
      view.focus();
      view.dispatch({ selection: { anchor: view.state.doc.length } });
    });
    await page.keyboard.type('\n; a note');
    await page.waitForFunction((r) => window.tramix.state.runs > r, {}, runs);
    await frame(page);
    assert.equal(await text(page), 'A = POINT\nB = POINT(1 , 1)\n; a note');
    assert.deepEqual(await at(), before);
    await page.keyboard.press('F9');
    assert.notDeepEqual(await at(), before);
    await page.close();
  });

  it('takes the caret from one marked line to the next with F8 and back with Shift+F8, its message in the status line', async () => {
    const page = await open(figFragment('I = MILEU(A, B)\nA = POINT(1 , 2)\nK = CERCLE(A, Z)'));
    const caret = () => page.evaluate(() => {
      const { view } = window.tramix;
      return view.state.doc.lineAt(view.state.selection.main.head).number;
    });
    await page.click('.cm-content');
    await page.keyboard.down('Control');
    await page.keyboard.press('Home');
    await page.keyboard.up('Control');
    const message = () => page.$eval('#caret-mark', (e) => e.textContent);
    assert.equal(await message(), 'Ligne 1 : MILEU : mot inconnu — MILIEU ?');
    await page.keyboard.press('F8');
    assert.equal(await caret(), 3);
    assert.match(await message(), /^Ligne 3 : /);
    await page.keyboard.press('ArrowUp');
    assert.equal(await message(), '');
    await page.keyboard.down('Shift');
    await page.keyboard.press('F8');
    await page.keyboard.up('Shift');
    assert.equal(await caret(), 1);
    await page.close();
  });
});

describe('speed', () => {
  // The desktop drawing benchmark's recipe: blocks of three free points, a
  // midpoint, a segment, a line, a circle, the crossing with the block before's
  // line, and a measure every fifth block, spread over an 800 x 600 view; A0 at
  // (1.5, 2.5), which the drag grabs.
  function figureOf(objects) {
    let seed = 12345;
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    const between = (a, b) => (Math.round((a + (b - a) * random()) * 10) / 10).toString();
    const lines = [];
    const add = (line) => lines.length < objects && lines.push(line);
    for (let k = 0; lines.length < objects; ++k) {
      add(`A${k} = POINT(${k === 0 ? '1.5 , 2.5' : between(-38, 38) + ' , ' + between(-28, 28)})`);
      add(`B${k} = POINT(${between(-38, 38)} , ${between(-28, 28)})`);
      add(`C${k} = POINT(${between(-38, 38)} , ${between(-28, 28)})`);
      add(`M${k} = MILIEU(A${k} , B${k})`);
      add(`S${k} = SEGMENT(B${k} , C${k})`);
      add(`D${k} = DROITE(A${k} , C${k})`);
      add(`K${k} = CERCLE(M${k} , ${between(1, 4)})`);
      if (k > 0) add(`I${k} = INTERSECTION(D${k} , D${k - 1})`);
      if (k % 5 === 0) add(`MESURER(A${k} , B${k})`);
    }
    return lines;
  }

  it('loads and shows a 1,000-line figure in under a second, and times its drag frames', async () => {
    const big = figureOf(1000);
    const page = await open(figFragment(big.join('\n')), { width: 1700, height: 800, deviceScaleFactor: 1 });
    const shown = await page.evaluate(() => window.tramix.state.firstFrameAt);
    assert.ok(await made(page, 'A0'));
    assert.deepEqual(await page.evaluate(() => window.tramix.state.marks), []);
    await page.$eval('#figure', (c) => { c.style.flex = 'none'; c.style.width = '800px'; c.style.height = '600px'; });
    await page.waitForFunction(() => window.tramix.state.width === 800 && window.tramix.state.height === 600);
    const box = await (await page.$('#figure')).boundingBox();
    const from = await pixelOf(page, 1.5, 2.5);

    // Frames as a drag by the mouse makes them, one per animation frame.
    await page.evaluate(() => { window.tramix.state.frameTimes.length = 0; });
    await page.mouse.move(box.x + from.x, box.y + from.y);
    await page.mouse.down();
    for (let k = 1; k <= 60; ++k) {
      await page.mouse.move(box.x + from.x + (k % 2 ? 3 : -3), box.y + from.y);
      await frame(page);
    }
    const frames = await page.evaluate(() => window.tramix.state.frameTimes.slice());
    // The same frames timed with the canvas's pixels made (reading one back
    // waits for them), as the desktop's frame is timed with its picture made.
    const flushed = await page.evaluate((x, y) => {
      const { engine, draw } = window.tramix;
      const c = document.getElementById('figure').getContext('2d');
      const times = [];
      for (let k = 0; k < 60; ++k) {
        const started = performance.now();
        engine.move(1, x + (k % 2 ? 3 : -3), y);
        draw();
        c.getImageData(0, 0, 1, 1);
        times.push(performance.now() - started);
      }
      return times;
    }, from.x, from.y);
    await page.mouse.up();

    const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
    console.log(`1,000-line figure shown ${shown.toFixed(0)} ms after navigation; drag frame median ` +
      `${median(frames).toFixed(2)} ms over ${frames.length} frames, ${median(flushed).toFixed(2)} ms with its pixels made`);
    assert.ok(frames.length >= 30, 'the drag drew its frames');
    const now = (await text(page)).split('\n');
    assert.equal(now.filter((line, i) => line !== big[i]).length, 1, 'the dragged point was written back');
    assert.ok(shown < 1000, `shown after ${shown} ms`);
    await page.close();
  });

  it('runs a 100,000-line page once, then waits for F9 while the text is typed', async () => {
    const page = await open('');
    // Every run lasts 150 ms by the budget's clock, however fast this machine
    // runs the page: the budget is what is tried, not the machine's speed.
    await page.evaluate(() => window.tramix.engine.stepClock(150e6));
    const lines = figureOf(100000);
    const path = join(uploads, 'big.fig');
    writeFileSync(path, lines.join('\r\n') + '\r\n');
    await (await page.$('#open-input')).uploadFile(path);
    await page.waitForFunction(() => document.getElementById('problems').textContent.includes('F9 pour redessiner'), { timeout: 0 });
    rmSync(path);
    const runs = await page.evaluate(() => window.tramix.state.runs);
    await page.evaluate(() => {
      const { view } = window.tramix;
      view.focus();
      view.dispatch({ selection: { anchor: view.state.doc.length } });
    });
    const started = Date.now();
    await page.keyboard.type('; x');
    await frame(page);
    console.log(`3 keys typed into a 100,000-line page in ${Date.now() - started} ms`);
    assert.equal(await page.evaluate(() => window.tramix.state.runs), runs, 'no live run');
    assert.match(await page.$eval('#problems', (e) => e.textContent), /F9 pour redessiner/);
    await page.keyboard.press('F9');
    assert.equal(await page.evaluate(() => window.tramix.state.runs), runs + 1);
    assert.ok((await text(page)).endsWith('; x'));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// ---- Building by pointing: cases of the table of constructions ----

const constructionCases = readPageCases(new URL('../../session/tests/construction_cases.txt', import.meta.url));
// The table's tool words in the palette's order (TRAMIX_TOOL_...).
const CaseTools = ['none', 'point', 'milieu', 'droite', 'segment', 'demidroite', 'parallele', 'perpendiculaire', 'cercle-point',
  'cercle-rayon', 'intersection', 'symetrique', 'projection', 'rotation', 'homothetie', 'translation', 'polygone', 'mesurer',
  'cacher', 'choisir', 'fixer', 'trace', 'pointille', 'epais', 'mixte'];
const CasePreviews = { none: 0, free: 1, circle: 4, line: 8, segment: 16, ray: 32 };

// What of the table the page cannot play, and why. A step that acts ends the
// case's play there, as what follows depends on it.
const NotPlayed = {
  'read-only': 'the page never holds a read-only text: a text in the browser is its user’s to edit',
  'click-px': 'the page hands the session presses on its canvas only, and a pixel far outside it is no press on the figure',
};
// The kinds of the table the page reads back, by the place of the point.
const PointKinds = new Set(['free', 'point']);

// Moves the focus with Tab or Shift+Tab, one press at a time as a keyboard
// does, to the element, which must be in the tab order.
async function tabTo(page, selector) {
  for (let presses = 0; ; ++presses) {
    const { to, from, order } = await page.evaluate((selector) => {
      const order = [...document.querySelectorAll('button, input, select, textarea, [tabindex], [contenteditable]:not([contenteditable="false"])')]
        .filter((e) => (e.tabIndex >= 0 || e.isContentEditable) && !e.disabled && e.getClientRects().length &&
          getComputedStyle(e).visibility !== 'hidden');
      return { to: order.indexOf(document.querySelector(selector)), from: order.indexOf(document.activeElement), order: order.length };
    }, selector);
    assert.ok(to >= 0, `${selector} is in the tab order`);
    if (from === to) return;
    assert.ok(presses <= order, `Tab reaches ${selector}`);
    // From an element out of the order (one disabled while focused) Tab comes back into it.
    if (from >= 0 && to < from) await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    if (from >= 0 && to < from) await page.keyboard.up('Shift');
  }
}

// Plays a construction case through the palette and the pointer events
// chromium makes from a mouse or a finger, or with the keyboard: Tab and
// Enter or Space choose the tool, the arrows and Enter take the candidate
// under the pointer where a click would take an object, and the mouse still
// clicks the background, which no key can point at. Then it undoes each
// construction the case left, one step each, back to the case's own text.
// The object menu's Supprimer and Renommer, and the links between the text
// and the figure, are played by the same devices; the keyboard opens the
// menu with the mouse, which no key can point with when no tool waits.
// Returns what it did not play, with the reasons.
async function playConstruction(page, steps, device) {
  // A new page without asking to drop the last case's.
  await page.evaluate(() => { window.tramix.state.modified = false; });
  await page.click('#cmd-new');
  await page.$eval('#figure', (c) => { c.style.flex = 'none'; c.style.width = '400px'; c.style.height = '300px'; });
  await page.waitForFunction(() => window.tramix.state.width === 400 && window.tramix.state.height === 300);
  await page.evaluate(() => window.tramix.engine.showView(10, 0, 0));
  // A case starts with no tool, as a new page session does.
  await page.evaluate(() => window.tramix.chooseTool(0));
  const box = await (await page.$('#figure')).boundingBox();
  const edits = () => page.evaluate(() => window.tramix.state.edits);
  const candidate = () => page.evaluate(() => window.tramix.engine.toolCandidate());
  const first = await edits();
  const notPlayed = [];
  let start = '';
  let undos = 0;
  // While the caret's line in the focused text is to say where the lines
  // go, the keyboard's run builds with the mouse: the keys that reach the
  // palette and the figure take the focus out of the text.
  let keys = device === 'keyboard';
  let presses = 0;
  const at = async (x, y) => {
    const p = await pixelOf(page, Number(x), Number(y));
    return { x: box.x + p.x, y: box.y + p.y };
  };
  const tapOrClick = async (x, y) => {
    if (device === 'touch') await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
  };
  const press = async (selector) => {
    if (keys) {
      await tabTo(page, selector);
      if (selector.startsWith('#tools')) {
        const ring = await page.$eval(selector, (e) => {
          const s = getComputedStyle(e);
          return { seen: e.matches(':focus-visible') && s.outlineStyle !== 'none',
            inside: parseFloat(s.outlineOffset) + parseFloat(s.outlineWidth) <= 0 };
        });
        assert.deepEqual(ring, { seen: true, inside: true }, `${selector}: a focus ring the palette's row does not cut`);
      }
      await page.keyboard.press(++presses % 2 ? 'Enter' : ' ');
      return;
    }
    // The palette's row scrolls across: its button is brought into sight first.
    await page.$eval(selector, (e) => e.scrollIntoView({ block: 'nearest', inline: 'nearest' }));
    const b = await (await page.$(selector)).boundingBox();
    await tapOrClick(b.x + b.width / 2, b.y + b.height / 2);
  };
  // The keyboard takes the candidate the pointer shows, after a round of the
  // arrows: with one candidate the tool leaves them to the view, which they
  // pan there and back.
  const takeByKeys = async (p) => {
    await page.mouse.move(p.x, p.y);
    const shown = await candidate();
    if (!shown) return false;
    await tabTo(page, '#figure');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await candidate(), shown);
    await page.keyboard.press('Enter');
    return true;
  };
  // The window's pixel where the device finds the object: a point's own
  // place, else the first pixel that finds it away from the figure's edges;
  // null when it finds none.
  const placeOf = async (name) => {
    const point = await page.evaluate((n) => window.tramix.engine.point(n), name);
    const own = point && await pixelOf(page, point.x, point.y);
    const found = await page.evaluate((name, type, own) => {
      const { engine, state } = window.tramix;
      const kind = engine.kindOf(type);
      if (own && engine.nameAt(kind, own.x, own.y) === name) return own;
      const edge = 10;
      for (let y = edge; y < state.height - edge; y += 2) {
        for (let x = edge; x < state.width - edge; x += 2) if (engine.nameAt(kind, x, y) === name) return { x, y };
      }
      return null;
    }, name, device === 'touch' ? 'touch' : 'mouse', own);
    return found && { x: box.x + found.x, y: box.y + found.y };
  };
  const hiddenShown = () => page.$eval('#cmd-hidden', (b) => b.getAttribute('aria-pressed') === 'true');
  // The object's menu by a right click or a long press, then one of its
  // items by the device, the dialog it opens answered with reply (null:
  // Annuler). Returns the dialog's [type, message, default value].
  // A hidden object is reached with the hidden objects shown, as a user
  // reaches it, and they are hidden again after.
  const fromMenu = async (name, caption, reply) => {
    let p = await placeOf(name);
    const showHidden = !p && !await hiddenShown();
    if (showHidden) {
      await press('#cmd-hidden');
      p = await placeOf(name);
    }
    assert.ok(p, `${name} found in the figure (${device})`);
    if (device === 'touch') {
      const finger = await page.touchscreen.touchStart(p.x, p.y);
      await page.waitForFunction(() => !document.getElementById('object-menu').hidden);
      await finger.end();
    } else {
      await page.mouse.click(p.x, p.y, { button: 'right' });
    }
    assert.equal(await page.$eval('#object-menu', (m) => m.querySelector('.title')?.textContent.split(' : ')[0]), name,
      `the menu of ${name} (${device})`);
    const asked = new Promise((resolve) => page.once('dialog', async (d) => {
      resolve([d.type(), d.message(), d.defaultValue()]);
      if (reply === null) await d.dismiss();
      else await d.accept(d.type() === 'prompt' ? reply : undefined);
    }));
    const focused = () => page.evaluate(() => document.activeElement.textContent);
    if (device === 'keyboard') {
      const count = await page.$$eval('#object-menu button', (all) => all.length);
      for (let k = 0; k < count && await focused() !== caption; ++k) await page.keyboard.press('ArrowDown');
      assert.equal(await focused(), caption);
      await page.keyboard.press('Enter');
    } else {
      const items = await page.$$('#object-menu button');
      const captions = await Promise.all(items.map((item) => item.evaluate((b) => b.textContent)));
      assert.ok(captions.includes(caption), `${caption} in ${captions}`);
      const b = await items[captions.indexOf(caption)].boundingBox();
      await tapOrClick(b.x + b.width / 2, b.y + b.height / 2);
    }
    const answered = await asked;
    if (showHidden) {
      await press('#cmd-hidden');
      assert.equal(await hiddenShown(), false);
    }
    return answered;
  };
  // The caret to the line: the mouse clicks it, a finger taps it, the
  // keyboard goes down to it. The text takes a tap's caret from the
  // selection the browser then reports, which it waits for.
  const caretTo = async (line) => {
    if (device === 'keyboard') {
      await tabTo(page, '#editor .cm-content');
      await page.keyboard.down('Control');
      await page.keyboard.press('Home');
      await page.keyboard.up('Control');
      for (let k = 0; k < line; ++k) await page.keyboard.press('ArrowDown');
      keys = false;
    } else {
      const c = await page.evaluate((l) => {
        const { view } = window.tramix;
        return view.coordsAtPos(view.state.doc.line(l + 1).from);
      }, line);
      await tapOrClick(c.left + 1, (c.top + c.bottom) / 2);
    }
    await page.waitForFunction((l) => {
      const { view } = window.tramix;
      return view.hasFocus && view.state.doc.lineAt(view.state.selection.main.head).number - 1 === l;
    }, {}, line);
  };
  const skip = (step, why) => notPlayed.push(`${step.line} ${step.word}: ${why}`);
  play: for (const step of steps) {
    const where = `line ${step.line} (${device})`;
    const [a, b] = step.words;
    if (NotPlayed[step.word]) {
      skip(step, NotPlayed[step.word]);
      break;
    }
    switch (step.word) {
      case 'text':
        start = step.block;
        await page.evaluate((t) => {
          const { view, run } = window.tramix;
          view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: t } });
          run();
        }, step.block);
        break;
      case 'macro-file':
        // A page of a new browser profile runs with the macro file it carries.
        assert.equal(a, 'tramix.mac', `${where}: the page carries no other macro file`);
        break;
      case 'tool':
        await press(`#tools [data-tool="${CaseTools.indexOf(a)}"]`);
        assert.equal(await page.evaluate(() => window.tramix.engine.tool()), CaseTools.indexOf(a), where);
        break;
      case 'click':
      case 'touch': {
        const p = await at(a, b);
        if (keys && await takeByKeys(p)) break;
        if (device === 'touch' || step.word === 'touch') await page.touchscreen.tap(p.x, p.y);
        else await page.mouse.click(p.x, p.y);
        break;
      }
      case 'right-click': {
        // The keyboard cancels with Escape, as the right button does.
        if (keys) {
          await page.keyboard.press('Escape');
          break;
        }
        const p = await at(a, b);
        await page.mouse.click(p.x, p.y, { button: 'right' });
        break;
      }
      case 'move':
        // A finger does not hover: its preview waits for its touch.
        if (device !== 'touch') {
          const p = await at(a, b);
          await page.mouse.move(p.x, p.y);
        }
        break;
      case 'key':
        if (device === 'touch' && (a === 'next' || a === 'previous')) {
          skip(step, 'a finger does not hover, so no candidates wait under it for the arrows');
          break play;
        }
        if (keys) await tabTo(page, '#figure');
        await page.keyboard.press({ escape: 'Escape', enter: 'Enter', next: 'ArrowRight', previous: 'ArrowLeft' }[a]);
        break;
      case 'value':
        if (keys) await tabTo(page, '#tool-value');
        else await press('#tool-value');
        await page.$eval('#tool-value', (e) => e.select());
        await page.keyboard.type(step.rest);
        await page.keyboard.press('Enter');
        break;
      case 'caret': {
        // The caret goes to the end of the line from the keyboard, in every
        // run; then Tab takes the focus on to the figure when the text is not
        // to keep it.
        const focused = b === 'focused';
        await tabTo(page, '#editor .cm-content');
        await page.keyboard.down('Control');
        await page.keyboard.press('Home');
        await page.keyboard.up('Control');
        for (let k = 0; k < Number(a); ++k) await page.keyboard.press('ArrowDown');
        await page.keyboard.press('End');
        if (!focused) await page.keyboard.press('Tab');
        assert.deepEqual(await page.evaluate(() => {
          const { view } = window.tramix;
          return [view.hasFocus, view.state.doc.lineAt(view.state.selection.main.head).number - 1];
        }), [focused, Number(a)], where);
        if (device === 'keyboard') keys = !focused;
        break;
      }
      case 'delete':
        await fromMenu(a, 'Supprimer…', true);
        break;
      case 'rename':
        assert.deepEqual(await fromMenu(a, 'Renommer…', b), ['prompt', `Nouveau nom de ${a} :`, a], where);
        break;
      case 'expect-plan': {
        // What Supprimer would remove, asked before it does; Annuler leaves
        // the text as it was.
        const before = [await text(page), await edits()];
        const [, message] = await fromMenu(a, 'Supprimer…', null);
        assert.equal(message, `Supprimer ${step.words.slice(1).join(' ')} ?`, where);
        assert.deepEqual([await text(page), await edits()], before, `${where}: Annuler`);
        break;
      }
      case 'expect-line-at': {
        // A click with no tool selects the object's line, the focus left on
        // the figure; on nothing it selects nothing.
        await page.evaluate(() => window.tramix.view.dispatch({ selection: { anchor: 0 } }));
        const p = await at(a, b);
        await tapOrClick(p.x, p.y);
        const line = Number(step.words[2]);
        const shown = await page.evaluate((line) => {
          const { view } = window.tramix;
          const want = line < 0 ? { from: 0, to: 0 } : view.state.doc.line(line + 1);
          const { from, to } = view.state.selection.main;
          return { selected: [from, to], line: [want.from, want.to], focus: document.activeElement.id };
        }, line);
        assert.deepEqual(shown.selected, shown.line, where);
        assert.equal(shown.focus, 'figure', where);
        break;
      }
      case 'expect-line-objects': {
        // The caret on the line draws the figure as the line's objects
        // highlighted by name draw it, and the page keeps that highlight.
        const line = Number(a);
        await caretTo(line);
        const shown = await page.evaluate((line, names) => {
          const { engine, state, view } = window.tramix;
          const words = () => Array.from(engine.draw()).join();
          const caret = words();
          engine.highlight(names);
          const named = words();
          engine.highlight([]);
          const plain = words();
          engine.highlightLine(line);
          return { line: view.state.doc.lineAt(view.state.selection.main.head).number - 1, highlighted: state.highlightedLine,
            same: caret === named, lit: named !== plain, kept: words() === caret };
        }, line, step.words.slice(1));
        assert.deepEqual(shown, { line, highlighted: line, same: true, lit: step.words.length > 1, kept: true }, where);
        break;
      }
      case 'undo':
        await press('#cmd-undo');
        // The text taken back runs at the next frame.
        await frame(page);
        ++undos;
        break;
      case 'expect-text':
        assert.equal(await text(page), step.block, where);
        break;
      case 'expect-selected':
        assert.equal(await page.evaluate(() => {
          const { view } = window.tramix;
          return view.state.sliceDoc(view.state.selection.main.from, view.state.selection.main.to);
        }), step.rest, where);
        break;
      case 'expect-status':
        assert.equal(await page.$eval('#status', (e) => e.textContent), none(step.words), where);
        break;
      case 'expect-edits':
        assert.equal((await edits()) - first, Number(a), where);
        break;
      case 'expect-candidate':
        if (device !== 'touch') assert.equal(await candidate(), none(step.words), where);
        break;
      case 'expect-preview':
        if (device !== 'touch') {
          const p = await page.evaluate(() => window.tramix.engine.preview());
          assert.equal(p.Kind, CasePreviews[a], where);
          for (const [i, v] of step.words.slice(1).entries()) {
            assert.ok(Math.abs([p.X1, p.Y1, p.X2, p.Y2, p.Radius][i] - Number(v)) < 1e-6, `${where}: ${JSON.stringify(p)}`);
          }
        }
        break;
      case 'expect-object':
        // The page tells a point's place; what the other objects are is the
        // session's tests' to check.
        if (PointKinds.has(b)) {
          const p = await page.evaluate((n) => window.tramix.engine.point(n), a);
          assert.ok(p, `${where}: ${a} made`);
          const [x, y] = step.words.slice(2).map(Number);
          if (step.words.length > 2) assert.ok(Math.abs(p.x - x) < 1e-6 && Math.abs(p.y - y) < 1e-6, `${where}: ${JSON.stringify(p)}`);
        }
        break;
      case 'expect-no-object':
        // The table's are points.
        assert.equal(await page.evaluate((n) => window.tramix.engine.point(n), a), null, where);
        break;
      default:
        throw new Error(`${where}: ${step.word} is not played in the browser`);
    }
  }
  keys = device === 'keyboard';
  const left = (await edits()) - first - undos;
  for (let k = 0; k < left; ++k) await press('#cmd-undo');
  assert.equal(await text(page), start, `${device}: each construction undone in one step`);
  return notPlayed;
}

// The clicks of TEST ExampleTriangleByPointing (session/tests/
// construction_test.cpp), read from it: [tool word] then each click, a place
// in figure units or the name of a point the page made.
function eulerSession() {
  const source = readFileSync(new URL('../../session/tests/construction_test.cpp', import.meta.url), 'utf8');
  const body = source.slice(source.indexOf('TEST(Construction, ExampleTriangleByPointing)'));
  const session = [];
  for (const m of body.slice(0, body.indexOf('std::ifstream')).matchAll(
    /tool\(TRAMIX_TOOL_(\w+)\)|click\((-?[\d.]+), (-?[\d.]+)\)|at\("(\w+)"\)/g)) {
    if (m[1]) session.push([m[1].toLowerCase().replace('_', '-')]);
    else session.at(-1).push(m[4] ?? [Number(m[2]), Number(m[3])]);
  }
  return session;
}
// The page the session gives, wherever it is kept.
const eulerPage = ['../../session/tests/euler_by_pointing.txt', '../../examples/euler_by_pointing.fig']
  .map((p) => new URL(p, import.meta.url)).find((u) => existsSync(u));
// tramix-render as ctest names it, else beside OUTDIR in the build (build/web-page).
const render = process.env.TRAMIX_RENDER || join(out, '..', 'tools', 'tramix-render');
const Phone = { width: 360, height: 740, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

const medianAndMax = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  return `median ${sorted[sorted.length >> 1].toFixed(2)} ms, max ${sorted.at(-1).toFixed(2)} ms over ${times.length} constructions`;
};

describe('building by pointing', () => {
  // One page plays every case, a new text each time.
  let page;
  before(async () => { page = await open(''); });
  after(async () => {
    const times = await page.evaluate(() => window.tramix.state.constructionTimes);
    if (times.length) console.log(`the table of constructions: click to drawn result ${medianAndMax(times)}`);
    await page.close();
  });
  for (const { name, steps } of constructionCases) {
    it(`plays ${name} with the mouse, a finger and the keyboard`, async () => {
      const notPlayed = new Map();
      for (const device of ['mouse', 'touch', 'keyboard']) {
        for (const why of await playConstruction(page, steps, device)) notPlayed.set(why, [...notPlayed.get(why) ?? [], device]);
      }
      for (const [why, devices] of notPlayed) console.log(`${name}, line ${why} (${devices.join(', ')})`);
      assert.deepEqual(page.errors, []);
    });
  }

  it('fits the palette on a 360-pixel phone, the rest of its tools behind its own menu', async () => {
    const page = await open('', { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 360, 'nothing scrolls sideways');
    const shown = () => page.$$eval('.palette :is(button, input)', (all) => all.filter((e) => e.getClientRects().length)
      .map((e) => {
        const r = e.getBoundingClientRect();
        // The open menu scrolls when the screen is short: across, nothing leaves it,
        // nor the row or the menu that holds the tools.
        const row = e.closest('#tools')?.getBoundingClientRect() ?? r;
        return { id: e.dataset.tool ?? e.id,
          inView: r.left >= 0 && r.right <= 360 && r.top >= 0 && r.left >= row.left && r.right <= row.right };
      }));
    const closed = await shown();
    assert.ok(closed.length < 27, 'some tools wait behind the menu');
    for (const c of closed) assert.ok(c.inView, JSON.stringify(c));
    const b = await (await page.$('#tool-more')).boundingBox();
    await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
    const opened = await shown();
    assert.equal(opened.filter((c) => /^\d+$/.test(c.id)).length, 25, 'every tool in the menu');
    for (const c of opened) assert.ok(c.inView, JSON.stringify(c));
    await page.screenshot({ path: join(shots, 'narrow-tools.png') });
    const droite = await (await page.$('#tools [data-tool="3"]')).boundingBox();
    await page.touchscreen.tap(droite.x + droite.width / 2, droite.y + droite.height / 2);
    assert.deepEqual(await shown(), closed, 'a tool chosen closes the menu');
    assert.equal(await page.evaluate(() => window.tramix.engine.tool()), 3);
    assert.equal(await page.$eval('#tools [data-tool="3"]', (e) => e.getAttribute('aria-pressed')), 'true');
    assert.equal(await page.$eval('#status', (e) => e.textContent), 'Cliquez le premier point');
    await page.close();
  });

  it('reaches every tool of the phone’s palette from the keyboard, through its menu', async () => {
    const phone = await open('', Phone);
    const focused = () => phone.evaluate(() => document.activeElement.dataset.tool ?? document.activeElement.id);
    const menuOpen = () => phone.$eval('#tool-more', (e) => e.getAttribute('aria-expanded'));
    await tabTo(phone, '#tool-more');
    await phone.keyboard.press('Enter');
    assert.equal(await menuOpen(), 'true');
    assert.equal(await focused(), '0', 'the menu opens on the chosen tool');
    // Intersection, out of sight until the menu opened.
    await tabTo(phone, '#tools [data-tool="10"]');
    assert.ok(await phone.$eval('#tools [data-tool="10"]', (e) => e.matches(':focus-visible')));
    await phone.keyboard.press('Enter');
    assert.equal(await menuOpen(), 'false', 'a tool chosen closes the menu');
    assert.equal(await phone.evaluate(() => window.tramix.engine.tool()), 10);
    assert.equal(await phone.$eval('#status', (e) => e.textContent), 'Cliquez le premier objet');
    await tabTo(phone, '#tool-more');
    await phone.keyboard.press(' ');
    assert.equal(await focused(), '10');
    // Escape closes the menu, not the tool.
    await phone.keyboard.press('Escape');
    assert.deepEqual([await menuOpen(), await focused()], ['false', 'tool-more']);
    assert.equal(await phone.evaluate(() => window.tramix.engine.tool()), 10);
    assert.deepEqual(phone.errors, []);
    await phone.close();
  });

  it('shows the candidate a click or Enter would take in the chosen colour', async () => {
    const shown = await open(figFragment('A = POINT(0 , 0)\nB = POINT(5 , 0)\nD1 = DROITE(A, B)'));
    await shown.evaluate(() => window.tramix.chooseTool(18));
    const a = await pixelOf(shown, 0, 0);
    const box = await (await shown.$('#figure')).boundingBox();
    await shown.mouse.move(box.x + a.x, box.y + a.y);
    await frame(shown);
    assert.equal(await shown.evaluate(() => window.tramix.engine.toolCandidate()), 'A');
    // The upright stroke of A's cross: the line drawn after it covers the other.
    const upright = [-2, -1, 1].map((dy) => ({ x: a.x, y: a.y + dy }));
    assert.deepEqual(await pixels(shown, upright), upright.map(() => [0x80, 0, 0]), 'A the candidate');
    await shown.focus('#figure');
    await shown.keyboard.press('ArrowRight');
    await frame(shown);
    assert.equal(await shown.evaluate(() => window.tramix.engine.toolCandidate()), 'D1');
    assert.notDeepEqual((await pixels(shown, upright))[0], [0x80, 0, 0], 'A no longer the candidate');
    assert.deepEqual((await pixels(shown, [{ x: a.x + 30, y: a.y }]))[0], [0x80, 0, 0], 'D1 the candidate');
    await shown.close();
  });

  it('builds the example triangle, its circumcircle and its Euler line with a finger on a 360-pixel phone', async () => {
    const phone = await open('', Phone);
    // A finger scrolls the open menu to the tool it wants.
    const tapOn = async (selector) => {
      await phone.$eval(selector, (e) => e.closest('.palette.open') && e.scrollIntoView({ block: 'nearest' }));
      const b = await (await phone.$(selector)).boundingBox();
      await phone.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
    };
    await tapOn('#cmd-more');
    await tapOn('#cmd-new');
    await phone.waitForFunction(() => window.tramix.view.state.doc.length === 0);
    assert.deepEqual(await phone.evaluate(() => [window.tramix.engine.scale(), window.tramix.engine.centre()]), [10, { x: 0, y: 0 }]);
    let figure = null;
    for (const [tool, ...clicks] of eulerSession()) {
      // A tool out of sight is behind the palette's "⋯".
      const selector = `#tools [data-tool="${CaseTools.indexOf(tool)}"]`;
      if (!await phone.$eval(selector, (e) => e.getClientRects().length > 0)) await tapOn('#tool-more');
      await tapOn(selector);
      assert.equal(await phone.$eval(selector, (e) => e.getAttribute('aria-pressed')), 'true', tool);
      for (const click of clicks) {
        const place = typeof click === 'string' ? await phone.evaluate((n) => window.tramix.engine.point(n), click) : null;
        if (typeof click === 'string') assert.ok(place, `${click} in\n${await text(phone)}`);
        const [x, y] = place ? [place.x, place.y] : click;
        // The place becomes a pixel once the page has the figure's size the
        // layout gives.
        await phone.waitForFunction(() => Math.round(document.getElementById('figure').getBoundingClientRect().height) ===
          window.tramix.state.height);
        const p = await pixelOf(phone, x, y);
        const box = await (await phone.$('#figure')).boundingBox();
        assert.ok(Number.isInteger(box.y) && Number.isInteger(box.height), `the figure on whole pixels: ${JSON.stringify(box)}`);
        // What the status line says does not move the figure under the finger.
        figure ??= box;
        assert.deepEqual(box, figure, 'the figure stays put');
        await phone.touchscreen.tap(box.x + p.x, box.y + p.y);
      }
    }
    assert.equal(await text(phone), readFileSync(eulerPage, 'utf8'));
    const times = await phone.evaluate(() => window.tramix.state.constructionTimes);
    assert.equal(times.length, 11, 'each construction timed');
    console.log(`the Euler line by finger at 360 px: click to drawn result ${medianAndMax(times)}`);
    await phone.screenshot({ path: join(shots, 'phone-euler.png') });
    const { width, height } = await phone.evaluate(() => ({ width: window.tramix.state.width, height: window.tramix.state.height }));
    const folder = mkdtempSync(join(tmpdir(), 'tramix-render-'));
    const drawn = join(folder, 'euler.png');
    execFileSync(render, [fileURLToPath(eulerPage), '-o', drawn, '--size', `${width}x${height}`]);
    // tramix-render frames its picture with a line of one pixel, which the
    // page does not draw; inside it the two draw through other rasterizers,
    // so they are compared where that cannot tell: every dark pixel of one
    // has ink within a pixel in the other, and the shades of the rest agree.
    const compared = await phone.evaluate(async (png) => {
      const c = document.getElementById('figure');
      const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob());
      if (image.width !== c.width || image.height !== c.height) return `render ${image.width}x${image.height}`;
      const copy = new OffscreenCanvas(c.width, c.height).getContext('2d');
      copy.drawImage(image, 0, 0);
      const w = c.width, h = c.height;
      const rendered = copy.getImageData(0, 0, w, h).data;
      const page = c.getContext('2d').getImageData(0, 0, w, h).data;
      // How dark a pixel is on the white of the figure, 0 to 255.
      const ink = (d, x, y) => {
        const i = (y * w + x) * 4, a = d[i + 3] / 255;
        return 255 - ((d[i] + d[i + 1] + d[i + 2]) / 3 * a + 255 * (1 - a));
      };
      const near = (d, x, y) => [-1, 0, 1].some((dy) => [-1, 0, 1].some((dx) => ink(d, x + dx, y + dy) > 64));
      const found = { frame: 0, inside: 0, equal: 0, apart: 0, dark: [0, 0], alone: [0, 0] };
      for (let y = 0; y < h; ++y) {
        for (let x = 0; x < w; ++x) {
          if (x === 0 || y === 0 || x === w - 1 || y === h - 1) {
            if (ink(rendered, x, y) > 128) ++found.frame;
            continue;
          }
          const a = ink(rendered, x, y), b = ink(page, x, y);
          ++found.inside;
          if (Math.abs(a - b) < 1) ++found.equal;
          if (Math.abs(a - b) >= 32) ++found.apart;
          for (const [k, d, other] of [[0, rendered, page], [1, page, rendered]]) {
            if ((k ? b : a) <= 128) continue;
            ++found.dark[k];
            if (!near(other, x, y)) ++found.alone[k];
          }
        }
      }
      return { ...found, frameLength: 2 * (w + h) - 4 };
    }, readFileSync(drawn).toString('base64'));
    rmSync(folder, { recursive: true, force: true });
    assert.equal(typeof compared, 'object', compared);
    assert.equal(compared.frame, compared.frameLength, 'the frame tramix-render draws');
    assert.ok(compared.dark[0] > 1000 && compared.dark[1] > 1000, JSON.stringify(compared));
    assert.deepEqual(compared.alone, [0, 0], `dark pixels drawn by one only: ${JSON.stringify(compared)}`);
    assert.ok(compared.apart <= compared.inside / 200, `pixels of other shades: ${JSON.stringify(compared)}`);
    console.log(`the Euler line: of the ${compared.inside} pixels inside tramix-render's frame, ${compared.equal} the same as the ` +
      `page's, ${compared.apart} apart by 32 levels or more, and no dark pixel without ink within a pixel in the other`);
    assert.deepEqual(phone.errors, []);
    await phone.close();
  });
});

// ---- The text and the figure pointing at each other, and the object menu ----

describe('the figure and its text pointing at each other', () => {
  // Comments, odd spacing and a name in a comment, so that the menu's edits
  // show they change only the lines and words concerned.
  const figure = [
    '; b is the second point',
    'A = POINT(-4 , 0)',
    'b  =  point( 4,0 )',
    'S = SEGMENT(A , b)',
    'I = MILIEU( A,b)',
    'K = CERCLE(I, b)',
    'CHOISIR( b , S )',
  ].join('\n');
  const selected = (page) => page.evaluate(() => {
    const { view } = window.tramix;
    return view.state.sliceDoc(view.state.selection.main.from, view.state.selection.main.to);
  });
  const active = (page) => page.evaluate(() => document.activeElement.id);
  // Opens the figure at 20 px a unit about the origin; at(x, y) is the
  // window's pixel of a figure point.
  async function openFigure(text, size = viewport) {
    const page = await open(figFragment(text), size);
    await page.evaluate(() => { window.tramix.showView({ scale: 20, x: 0, y: 0 }); window.tramix.draw(); });
    const box = await (await page.$('#figure')).boundingBox();
    page.at = async (x, y) => {
      const p = await pixelOf(page, x, y);
      return { x: box.x + p.x, y: box.y + p.y };
    };
    return page;
  }

  it('selects the line of the object a click or a tap falls on, scrolled into view, the focus left on the figure', async () => {
    // The lines far down the text, out of its view.
    const long = [...Array(80).fill('; …'), figure].join('\n');
    const page = await openFigure(long);
    for (const device of ['mouse', 'touch']) {
      const click = async (x, y) => {
        const p = await page.at(x, y);
        if (device === 'touch') await page.touchscreen.tap(p.x, p.y);
        else await page.mouse.click(p.x, p.y);
      };
      for (const [x, y, line] of [[4, 0, 'b  =  point( 4,0 )'], [-2, 0, 'S = SEGMENT(A , b)'], [0, 4, 'K = CERCLE(I, b)'], [0, 0, 'I = MILIEU( A,b)']]) {
        await page.evaluate(() => window.tramix.view.dispatch({ selection: { anchor: 0 } }));
        await click(x, y);
        assert.equal(await selected(page), line, `${device} at (${x}, ${y})`);
        assert.equal(await active(page), 'figure', device);
        const shown = await page.evaluate(() => {
          const { view } = window.tramix;
          const where = view.coordsAtPos(view.state.selection.main.from);
          const box = view.scrollDOM.getBoundingClientRect();
          return where !== null && where.top >= box.top && where.bottom <= box.bottom;
        });
        assert.ok(shown, `${device}: the line in view`);
      }
      // A press that moves, or falls on the background, selects nothing.
      await page.evaluate(() => window.tramix.view.dispatch({ selection: { anchor: 0 } }));
      const p = await page.at(4, 0);
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
      await page.mouse.move(p.x + 4, p.y);
      await page.mouse.move(p.x, p.y);
      await page.mouse.up();
      await click(2, 6);
      assert.equal(await selected(page), '', `${device}: a drag and the background`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('highlights what the caret\'s line made', async () => {
    const page = await openFigure(figure);
    // The arms of A's and I's crosses that no line or circle crosses.
    const arms = async () => {
      const [a, i] = [await pixelOf(page, -4, 0), await pixelOf(page, 0, 0)];
      const at = [[a, -2, 0], [a, -1, 0], [i, 0, -2], [i, 0, -1]].map(([p, dx, dy]) => ({ x: p.x + dx, y: p.y + dy }));
      return (await pixels(page, at)).map((p) => p.join(','));
    };
    const [lit, free, plain] = ['128,0,0', Green.join(','), Black.join(',')];
    await page.evaluate(() => {
      const { view } = window.tramix;
      view.focus();
      view.dispatch({ selection: { anchor: view.state.doc.line(2).from } });
    });
    await frame(page);
    assert.deepEqual(await arms(), [lit, lit, plain, plain]);
    for (let k = 0; k < 3; ++k) await page.keyboard.press('ArrowDown');
    await frame(page);
    assert.deepEqual(await arms(), [free, free, lit, lit]);
    assert.equal(await text(page), figure);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('tells the object the pointer rests on', async () => {
    const page = await openFigure(figure);
    const told = () => page.evaluate(() => [document.getElementById('hover').textContent, document.getElementById('figure').title]);
    for (const [x, y, expected] of [[4, 0, 'B : B = POINT(4 , 0)'], [2, 6, ''], [-2, 0, 'S : S = SEGMENT(A,B)']]) {
      const p = await page.at(x, y);
      await page.mouse.move(p.x, p.y);
      assert.deepEqual(await told(), [expected, expected], `at (${x}, ${y})`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // The object menu's items as shown: [caption, checked or null].
  const menuItems = (page) => page.$$eval('#object-menu button', (all) => all.map((b) => [b.textContent, b.getAttribute('aria-checked')]));
  const menuShown = (page) => page.$eval('#object-menu', (m) => !m.hidden);
  // Opens the menu of the object at (x, y) by a right click or a long press.
  async function menuAt(page, x, y, device) {
    const p = await page.at(x, y);
    if (device === 'touch') {
      const finger = await page.touchscreen.touchStart(p.x, p.y);
      await page.waitForFunction(() => window.tramix.state.menu !== null && !document.getElementById('object-menu').hidden);
      await finger.end();
    } else {
      await page.mouse.click(p.x, p.y, { button: 'right' });
    }
  }
  async function choose(page, caption, device) {
    const items = await page.$$('#object-menu button');
    for (const item of items) {
      if ((await item.evaluate((b) => b.textContent)) !== caption) continue;
      const b = await item.boundingBox();
      if (device === 'touch') await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
      else await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
      return;
    }
    assert.fail(`no ${caption} in ${JSON.stringify(await menuItems(page))}`);
  }
  const undoOnce = async (page, expected, where) => {
    await page.click('#cmd-undo');
    assert.equal(await text(page), expected, `${where}: undone in one step`);
  };

  for (const device of ['mouse', 'touch']) {
    it(`hides an object from its menu and shows it again with the hidden objects shown, by ${device}`, async () => {
      const page = await openFigure(figure);
      await menuAt(page, -2, 0, device);
      assert.match(await page.$eval('#object-menu .title', (t) => t.textContent), /^S : S = SEGMENT\(A,B\)$/);
      const items = await menuItems(page);
      for (const caption of ['Cacher', 'Choisir', 'Pointillé', 'Supprimer…', 'Renommer…']) {
        assert.ok(items.some(([c]) => c === caption), `${caption} in ${JSON.stringify(items)}`);
      }
      // From the keyboard: the first item has the focus, the arrows go
      // round, Escape closes and gives the figure the focus back.
      assert.equal(await page.evaluate(() => document.activeElement.textContent), items[0][0]);
      await page.keyboard.press('ArrowUp');
      assert.equal(await page.evaluate(() => document.activeElement.textContent), items.at(-1)[0]);
      await page.keyboard.press('Escape');
      assert.equal(await menuShown(page), false);
      assert.equal(await active(page), 'figure');
      // A press outside closes it too.
      await menuAt(page, -2, 0, device);
      const footer = await (await page.$('footer')).boundingBox();
      await page.mouse.click(footer.x + footer.width / 2, footer.y + footer.height / 2);
      assert.equal(await menuShown(page), false);

      await menuAt(page, -2, 0, device);
      await choose(page, 'Cacher', device);
      const hidden = await text(page);
      const added = hidden.split('\n').filter((l) => !figure.split('\n').includes(l));
      assert.equal(added.length, 1, hidden);
      assert.match(added[0], /^CACHER\W+S\W*$/);
      assert.equal(hidden.split('\n').filter((l) => figure.split('\n').includes(l)).join('\n'), figure);
      // Hidden, it is no longer found, until the hidden objects are shown.
      await menuAt(page, -2, 0, 'mouse');
      assert.equal(await menuShown(page), false);
      await page.click('#cmd-hidden');
      assert.equal(await page.$eval('#cmd-hidden', (b) => b.getAttribute('aria-pressed')), 'true');
      await menuAt(page, -2, 0, device);
      await choose(page, 'Montrer', device);
      assert.equal(await text(page), figure);
      await undoOnce(page, hidden, 'Montrer');
      await undoOnce(page, figure, 'Cacher');
      // A checked toggle takes the name out of its line.
      await menuAt(page, -2, 0, device);
      assert.ok((await menuItems(page)).some(([c, checked]) => c === 'Choisir' && checked === 'true'));
      await choose(page, 'Choisir', device);
      assert.equal(await text(page), figure.replace('CHOISIR( b , S )', 'CHOISIR( b )'));
      await undoOnce(page, figure, 'Choisir');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  it('deletes and renames from the menu, changing only the lines and words concerned, each undone in one step', async () => {
    const page = await openFigure(figure);
    const dialogs = [];
    page.on('dialog', async (d) => {
      dialogs.push([d.type(), d.message(), d.defaultValue()]);
      if (d.type() === 'prompt') await d.accept(dialogs.answer);
      else await d.accept();
    });
    await menuAt(page, 0, 0, 'mouse');
    await choose(page, 'Supprimer…', 'mouse');
    assert.deepEqual(dialogs.pop(), ['confirm', 'Supprimer I et K : 2 lignes ?', '']);
    const deleted = figure.split('\n').filter((l) => !/^[IK] /.test(l)).join('\n');
    assert.equal(await text(page), deleted);
    assert.equal(await made(page, 'I'), false);
    await undoOnce(page, figure, 'Supprimer');

    dialogs.answer = 'P';
    await menuAt(page, 4, 0, 'touch');
    await choose(page, 'Renommer…', 'touch');
    assert.deepEqual(dialogs.pop(), ['prompt', 'Nouveau nom de B :', 'B']);
    const renamed = ['; b is the second point', 'A = POINT(-4 , 0)', 'P  =  point( 4,0 )', 'S = SEGMENT(A , P)', 'I = MILIEU( A,P)',
      'K = CERCLE(I, P)', 'CHOISIR( P , S )'].join('\n');
    assert.equal(await text(page), renamed);
    assert.equal(await made(page, 'P'), true);
    // A name in use is refused, and the status says why.
    dialogs.answer = 'A';
    await menuAt(page, 4, 0, 'mouse');
    await choose(page, 'Renommer…', 'mouse');
    assert.equal(await text(page), renamed);
    assert.equal(await page.$eval('#status', (e) => e.textContent), 'Ce nom est déjà pris');
    await undoOnce(page, figure, 'Renommer');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('fits the object menu on a 360-pixel phone', async () => {
    const page = await openFigure(figure, { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    // At the figure's right edge, the menu stays on the screen.
    const box = await (await page.$('#figure')).boundingBox();
    await page.evaluate((w) => window.tramix.showView({ scale: 20, x: 4 - (w / 2 - 12) / 20, y: 0 }), box.width);
    await menuAt(page, 4, 0, 'touch');
    const menu = await page.$eval('#object-menu', (m) => m.getBoundingClientRect().toJSON());
    assert.ok(menu.left >= 0 && menu.right <= 360 && menu.top >= 0 && menu.bottom <= 740, JSON.stringify(menu));
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 360, 'nothing scrolls sideways');
    await page.screenshot({ path: join(shots, 'narrow-object-menu.png') });
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

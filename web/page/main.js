// The page: the figure text in a code editor, the figure on a canvas beside it
// (above it on a narrow screen), run live as the text changes.
import { Annotation, EditorState, Transaction } from '@codemirror/state';
import { EditorView, drawSelection, highlightActiveLine, keymap, lineNumbers } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, isolateHistory, redo, redoDepth, undo, undoDepth } from '@codemirror/commands';
import { defaultHighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { classHighlighter } from '@lezer/highlight';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { searchKeymap } from '@codemirror/search';
import bundled from 'tramix:bundled';
import { play } from './canvas.js';
import { countText, lineMarks } from './diagnostics.js';
import { KindMeasure, ProblemUnknownWord, createEngine, decodeFigureFile, decodeMacroFile, encodeFigureFile } from './engine.js';
import { createProperties } from './properties.js';
import { compressedFragment, figureOfFragment } from './share.js';
import { figureLanguage, useTokenizer } from './tokens.js';
import { writeBack } from './writeback.js';

const MacroKey = 'tramix.macros';
// The page's text as it stands, kept for the next visit, and the unsaved text
// of a visit that a link then replaced, until the user takes it back or lets
// it go.
const PageKey = 'tramix.page';
const OfferKey = 'tramix.offered';
// The engine's drawing area grows with the pan, and its size is a 16-bit
// number with device coordinates held within 32000.
const MaxArea = 32000;
const MinScale = 1e-3, MaxScale = 1e5;

// Changes the page makes itself after a drag: the figure already shows them.
const fromDrag = Annotation.define();

const $ = (id) => document.getElementById(id);
const canvas = $('figure');
const ctx = canvas.getContext('2d');
const status = $('status');

function fromBase64(text) {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

// The "Propriétés" panel, once the engine is there.
let properties = null;

function say(message) {
  status.textContent = message;
}

const state = {
  engine: null,
  lines: [],
  pan: { x: 0, y: 0 },
  exactPan: { x: 0, y: 0 },
  width: 0,
  height: 0,
  dpr: 1,
  drag: null,
  panning: null,
  pointers: new Map(),
  pinch: null,
  fileName: 'figure.fig',
  modified: false,
  frameTimes: [],
  firstFrameAt: 0,
  drawPending: false,
};

// Where the engine's drawing area starts, left and above the canvas: the area
// is grown on one side so that its centre, the figure's origin, moves by the pan.
function areaOffset() {
  return { x: Math.abs(state.pan.x) - state.pan.x, y: Math.abs(state.pan.y) - state.pan.y };
}

function updateArea() {
  state.engine.setSize(state.width + 2 * Math.abs(state.pan.x), state.height + 2 * Math.abs(state.pan.y));
}

function draw() {
  const started = performance.now();
  const words = state.engine.draw();
  const offset = areaOffset();
  ctx.setTransform(state.dpr, 0, 0, state.dpr, 0, 0);
  ctx.clearRect(0, 0, state.width, state.height);
  ctx.translate(-offset.x, -offset.y);
  play(ctx, words, state.engine.fonts, state.engine.decode1252);
  if (state.drag) writeDragBack();
  const took = performance.now() - started;
  state.frameTimes.push(took);
  if (state.frameTimes.length > 1000) state.frameTimes.shift();
  if (!state.firstFrameAt) state.firstFrameAt = performance.now();
}

function scheduleDraw() {
  if (state.drawPending) return;
  state.drawPending = true;
  requestAnimationFrame(() => {
    state.drawPending = false;
    draw();
  });
}

function lines() {
  return view.state.doc.toString().split('\n');
}

function run() {
  if (state.drag) endDrag();
  keepText();
  state.lines = state.engine.run(lines());
  const found = lineMarks(view.state.doc, state.lines);
  view.dispatch(setDiagnostics(view.state, found.marks));
  $('problems').textContent = countText(found) + unknownWord();
  draw();
  properties?.search();
}

// A relation's objects highlighted, not chosen: the figure stays the text's,
// and the list stays.
function chooseObjects(names) {
  state.engine.highlight(names);
  draw();
}

// The first word of the text that is neither a keyword nor a macro of the
// browser's macro file: a figure made with macros of another file names the
// one this browser lacks.
function unknownWord() {
  const i = state.lines.findIndex((d) => d.problem === ProblemUnknownWord);
  if (i < 0) return '';
  const word = view.state.doc.line(i + 1).text.slice(state.lines[i].from, state.lines[i].to);
  return ` — ligne ${i + 1} : ${word} n’est ni un mot-clé ni une macro de ce navigateur`;
}

// The line that made the first object of that name (measures aside), whose
// statement STATEMENTOF gives; -1 when no line made one.
function lineOfName(name) {
  return state.lines.findIndex((d) => d.created && d.kind !== KindMeasure && d.name === name);
}

let runPending = false;
function scheduleRun() {
  if (runPending) return;
  runPending = true;
  requestAnimationFrame(() => {
    runPending = false;
    run();
  });
}

// While the point moves its line follows without entering the undo history;
// the drag's end records the whole change as one step, which undo takes back.
function writeDragBack(final = false) {
  const { name, line, original } = state.drag;
  if (line < 0 || line >= view.state.doc.lines) return;
  const statement = state.engine.statementOf(name);
  if (!statement) return;
  const target = view.state.doc.line(line + 1);
  const text = writeBack(original, statement);
  if (text === null) return;
  const replace = (insert, recorded) => {
    const at = view.state.doc.line(line + 1);
    view.dispatch({
      changes: { from: at.from, to: at.to, insert },
      annotations: [fromDrag.of(true), recorded ? isolateHistory.of('full') : Transaction.addToHistory.of(false)],
    });
  };
  if (!final) {
    if (text !== target.text) replace(text, false);
  } else if (text !== original) {
    if (target.text !== original) replace(original, false);
    replace(text, true);
  }
}

// ---- view: size, zoom, pan ----

function layout() {
  const rect = canvas.getBoundingClientRect();
  state.width = Math.max(1, Math.round(rect.width));
  state.height = Math.max(1, Math.round(rect.height));
  state.dpr = window.devicePixelRatio || 1;
  canvas.width = Math.round(state.width * state.dpr);
  canvas.height = Math.round(state.height * state.dpr);
  setPan(state.exactPan.x, state.exactPan.y);
  draw();
}

// The view keeps its place to a fraction of a pixel, so that the rounding of
// many small moves and zooms does not add up; the engine gets whole pixels.
function setPan(x, y) {
  const limit = Math.max(0, Math.floor((MaxArea - Math.max(state.width, state.height)) / 2));
  state.exactPan.x = Math.max(-limit, Math.min(limit, x));
  state.exactPan.y = Math.max(-limit, Math.min(limit, y));
  state.pan.x = Math.round(state.exactPan.x);
  state.pan.y = Math.round(state.exactPan.y);
  updateArea();
}

// Zooms by factor keeping the figure point under (cx, cy), canvas pixels, in place.
function zoomAt(cx, cy, factor) {
  const scale = state.engine.scale();
  const next = Math.max(MinScale, Math.min(MaxScale, scale * factor));
  const ox = state.width / 2 + state.exactPan.x, oy = state.height / 2 + state.exactPan.y;
  const fx = (cx - ox) / scale, fy = (cy - oy) / scale;
  state.engine.setScale(next);
  setPan(cx - fx * next - state.width / 2, cy - fy * next - state.height / 2);
  scheduleDraw();
}

function zoomCentre(factor) {
  zoomAt(state.width / 2, state.height / 2, factor);
}

function showAll() {
  const box = state.engine.extent();
  if (!box) {
    setPan(0, 0);
    scheduleDraw();
    return;
  }
  const margin = 24;
  const w = box.right - box.left, h = box.top - box.bottom;
  const fits = [];
  if (w > 1e-9) fits.push((state.width - 2 * margin) / w);
  if (h > 1e-9) fits.push((state.height - 2 * margin) / h);
  const scale = fits.length ? Math.max(MinScale, Math.min(MaxScale, ...fits)) : state.engine.scale();
  state.engine.setScale(scale);
  setPan(-((box.left + box.right) / 2) * scale, ((box.bottom + box.top) / 2) * scale);
  scheduleDraw();
}

// The view as a link carries it: the scale and the figure point at the
// canvas centre, which keep their meaning on a screen of another size.
function currentView() {
  const scale = state.engine.scale();
  return { scale, x: -state.exactPan.x / scale, y: state.exactPan.y / scale };
}

function showView({ scale, x, y }) {
  state.engine.setScale(scale);
  setPan(-x * scale, y * scale);
  scheduleDraw();
}

// ---- pointer: drag a point, pan, pinch ----

function toArea(event) {
  const rect = canvas.getBoundingClientRect();
  const offset = areaOffset();
  const clamp = (v) => Math.max(-32768, Math.min(32767, Math.round(v)));
  return { x: clamp(event.clientX - rect.left + offset.x), y: clamp(event.clientY - rect.top + offset.y) };
}

function endDrag() {
  state.engine.deselect();
  writeDragBack(true);
  state.drag = null;
  keepText();
  scheduleDraw();
  properties?.search();
}

function pinchOf() {
  const [a, b] = [...state.pointers.values()];
  const rect = canvas.getBoundingClientRect();
  return {
    distance: Math.hypot(a.x - b.x, a.y - b.y) || 1,
    x: (a.x + b.x) / 2 - rect.left,
    y: (a.y + b.y) / 2 - rect.top,
  };
}

canvas.addEventListener('pointerdown', (event) => {
  canvas.focus();
  state.pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
  canvas.setPointerCapture(event.pointerId);
  event.preventDefault();
  if (state.pointers.size === 2) {
    if (state.drag) endDrag();
    state.panning = null;
    state.pinch = pinchOf();
    return;
  }
  if (state.pointers.size > 2 || event.button !== 0 || event.shiftKey || event.ctrlKey || event.altKey) return;
  const at = toArea(event);
  const name = state.engine.select(at.x, at.y);
  if (name) {
    const line = lineOfName(name);
    const original = line < 0 ? '' : view.state.doc.line(line + 1).text;
    state.drag = { pointerId: event.pointerId, name, line, original };
    say(`Point ${name}`);
    scheduleDraw();
  } else {
    state.panning = { pointerId: event.pointerId, x: event.clientX, y: event.clientY };
  }
});

canvas.addEventListener('pointermove', (event) => {
  if (!state.pointers.has(event.pointerId)) return;
  state.pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
  if (state.pinch && state.pointers.size >= 2) {
    const now = pinchOf();
    setPan(state.exactPan.x + now.x - state.pinch.x, state.exactPan.y + now.y - state.pinch.y);
    zoomAt(now.x, now.y, now.distance / state.pinch.distance);
    state.pinch = now;
  } else if (state.drag && state.drag.pointerId === event.pointerId) {
    const at = toArea(event);
    state.engine.move(at.x, at.y);
    scheduleDraw();
  } else if (state.panning && state.panning.pointerId === event.pointerId) {
    setPan(state.exactPan.x + event.clientX - state.panning.x, state.exactPan.y + event.clientY - state.panning.y);
    state.panning.x = event.clientX;
    state.panning.y = event.clientY;
    scheduleDraw();
  }
});

function pointerEnd(event) {
  if (!state.pointers.delete(event.pointerId)) return;
  if (state.drag && state.drag.pointerId === event.pointerId) endDrag();
  if (state.panning && state.panning.pointerId === event.pointerId) state.panning = null;
  if (state.pointers.size < 2) state.pinch = null;
}
canvas.addEventListener('pointerup', pointerEnd);
canvas.addEventListener('pointercancel', pointerEnd);

canvas.addEventListener('wheel', (event) => {
  event.preventDefault();
  const rect = canvas.getBoundingClientRect();
  const unit = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? state.height : 1;
  zoomAt(event.clientX - rect.left, event.clientY - rect.top, Math.exp(-event.deltaY * unit * 0.0015));
}, { passive: false });

canvas.addEventListener('keydown', (event) => {
  const step = 20;
  const moves = { ArrowLeft: [step, 0], ArrowRight: [-step, 0], ArrowUp: [0, step], ArrowDown: [0, -step] };
  if (moves[event.key]) {
    setPan(state.exactPan.x + moves[event.key][0], state.exactPan.y + moves[event.key][1]);
    scheduleDraw();
  } else if (event.key === '+' || event.key === '=') {
    zoomCentre(1.25);
  } else if (event.key === '-') {
    zoomCentre(0.8);
  } else if (event.key === '0' || event.key === 'Home') {
    showAll();
  } else {
    return;
  }
  event.preventDefault();
});

// ---- files, examples, macros, pictures, links ----

// A new text starts a new undo history.
function setText(text, name, modified = false) {
  view.setState(EditorState.create({ doc: text, extensions }));
  state.fileName = name || 'figure.fig';
  state.modified = modified;
  setPan(0, 0);
  updateHistoryButtons();
  run();
}

// ---- the text kept in the browser ----

function readKept(key) {
  try {
    const kept = JSON.parse(localStorage.getItem(key));
    return kept && typeof kept.text === 'string' ? kept : null;
  } catch {
    return null;
  }
}

function writeKept(key, kept) {
  try {
    if (kept) localStorage.setItem(key, JSON.stringify(kept));
    else localStorage.removeItem(key);
    return true;
  } catch {
    return false;
  }
}

let keptFailed = false;
function keepText() {
  const kept = { text: view.state.doc.toString(), name: state.fileName, modified: state.modified };
  if (writeKept(PageKey, kept)) {
    keptFailed = false;
  } else if (!keptFailed) {
    keptFailed = true;
    say('Ce navigateur ne peut pas garder ce texte pour la prochaine visite.');
  }
}

function offer(kept) {
  writeKept(OfferKey, kept);
  $('offer').hidden = false;
}

$('offer-take').addEventListener('click', () => {
  const kept = readKept(OfferKey);
  if (kept && !confirmDiscard()) return;
  $('offer').hidden = true;
  writeKept(OfferKey, null);
  if (kept) {
    setText(kept.text, kept.name, true);
    say('Texte de la dernière visite repris.');
  }
});
$('offer-drop').addEventListener('click', () => {
  $('offer').hidden = true;
  writeKept(OfferKey, null);
});

function confirmDiscard() {
  return !state.modified || window.confirm('La figure a été modifiée. Abandonner les modifications ?');
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function newFigure() {
  if (confirmDiscard()) setText('', 'figure.fig');
}

function openFile() {
  if (confirmDiscard()) $('open-input').click();
}

$('open-input').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file) return;
  try {
    const { text } = decodeFigureFile(new Uint8Array(await file.arrayBuffer()), state.engine);
    setText(text, file.name);
    say(`Fichier ${file.name} ouvert.`);
  } catch {
    say('Ouverture du fichier impossible.');
  }
});

function saveFile() {
  const text = view.state.doc.toString();
  download(new Blob([encodeFigureFile(text, state.engine)], { type: 'application/octet-stream' }), state.fileName);
  state.modified = false;
  keepText();
  say(`Figure enregistrée sous ${state.fileName}.`);
}

function exportPng() {
  canvas.toBlob((blob) => {
    if (blob) download(blob, state.fileName.replace(/\.[^.]*$/, '') + '.png');
  }, 'image/png');
}

// The SVG or TikZ picture of the figure as the engine's drawing area holds it
// (the canvas, and as much again on the side the view was moved to).
function exportPicture(format) {
  const area = { width: state.width + 2 * Math.abs(state.pan.x), height: state.height + 2 * Math.abs(state.pan.y) };
  const text = state.engine.picture(format, area.width, area.height);
  updateArea();
  scheduleDraw();
  if (text === null) {
    say('Exportation impossible.');
    return;
  }
  const base = state.fileName.replace(/\.[^.]*$/, '');
  const [type, extension] = format === 'svg' ? ['image/svg+xml', '.svg'] : ['application/x-tex', '.tex'];
  download(new Blob([text], { type }), base + extension);
}

async function copyLink() {
  const fragment = await compressedFragment(view.state.doc.toString(), currentView());
  const link = location.href.replace(/#.*$/, '') + fragment;
  window.history.replaceState(null, '', fragment);
  $('link').value = link;
  try {
    await navigator.clipboard.writeText(link);
    say('Lien copié.');
  } catch {
    $('link').select();
    say('Lien prêt à copier.');
  }
}

const examples = bundled.examples.map((e) => ({
  name: e.name,
  text: () => decodeFigureFile(fromBase64(e.data), state.engine).text,
}));
for (const [i, e] of examples.entries()) $('examples').add(new Option(e.name, String(i)));
$('examples').addEventListener('change', (event) => {
  const example = examples[Number(event.target.value)];
  event.target.selectedIndex = 0;
  if (example && confirmDiscard()) setText(example.text(), example.name);
});

function bundledMacros() {
  return decodeMacroFile(fromBase64(bundled.macros), state.engine);
}

function ownMacros() {
  try {
    return localStorage.getItem(MacroKey);
  } catch {
    return null;
  }
}

function applyMacros() {
  state.engine.setMacros(ownMacros() ?? bundledMacros());
  run();
}

const macroDialog = $('macro-dialog');
function editMacros() {
  $('macro-text').value = ownMacros() ?? bundledMacros();
  macroDialog.showModal();
}
$('macro-save').addEventListener('click', () => {
  try {
    localStorage.setItem(MacroKey, $('macro-text').value);
    say('Macros enregistrées dans ce navigateur.');
  } catch {
    say('Enregistrement des macros impossible.');
  }
  macroDialog.close();
  applyMacros();
});
$('macro-reset').addEventListener('click', () => {
  try {
    localStorage.removeItem(MacroKey);
  } catch {
    /* nothing kept, nothing to remove */
  }
  macroDialog.close();
  applyMacros();
  say('Macros fournies rétablies.');
});
$('macro-close').addEventListener('click', () => macroDialog.close());

const commands = {
  'cmd-new': newFigure,
  'cmd-open': openFile,
  'cmd-save': saveFile,
  'cmd-run': () => run(),
  'cmd-zoom-in': () => zoomCentre(1.25),
  'cmd-zoom-out': () => zoomCentre(0.8),
  'cmd-show-all': showAll,
  'cmd-properties': () => properties?.toggle(),
  'cmd-png': exportPng,
  'cmd-svg': () => exportPicture('svg'),
  'cmd-tikz': () => exportPicture('tikz'),
  'cmd-link': copyLink,
  'cmd-macros': editMacros,
  'cmd-undo': () => undo(view),
  'cmd-redo': () => redo(view),
};
for (const [id, command] of Object.entries(commands)) $(id).addEventListener('click', command);
// Undo and redo leave the caret where it was, and the keyboard of a phone up.
for (const id of ['cmd-undo', 'cmd-redo']) $(id).addEventListener('mousedown', (event) => event.preventDefault());

function updateHistoryButtons() {
  $('cmd-undo').disabled = undoDepth(view.state) === 0;
  $('cmd-redo').disabled = redoDepth(view.state) === 0;
}

// ---- the commands behind "⋯" on a narrow screen ----

const toolbar = document.querySelector('.toolbar');
function showMenu(open) {
  toolbar.classList.toggle('open', open);
  $('cmd-more').setAttribute('aria-expanded', String(open));
}
$('cmd-more').addEventListener('click', () => showMenu(!toolbar.classList.contains('open')));
// A command chosen in the menu closes it; the link's field stays open to be copied.
$('more').addEventListener('click', (event) => {
  if (event.target.closest('button')) showMenu(false);
});
$('examples').addEventListener('change', () => showMenu(false));
document.addEventListener('pointerdown', (event) => {
  if (!event.target.closest('#more, #cmd-more')) showMenu(false);
});
toolbar.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape' || !toolbar.classList.contains('open')) return;
  showMenu(false);
  $('cmd-more').focus();
});

document.addEventListener('keydown', (event) => {
  const ctrl = event.ctrlKey || event.metaKey;
  const shortcuts = { o: openFile, s: saveFile };
  if (event.key === 'F9') run();
  else if (ctrl && !event.altKey && shortcuts[event.key.toLowerCase()]) shortcuts[event.key.toLowerCase()]();
  else return;
  event.preventDefault();
});

window.addEventListener('beforeunload', (event) => {
  if (state.modified) event.preventDefault();
});
window.addEventListener('pagehide', () => {
  if (state.engine) keepText();
});

// ---- start ----

const extensions = [
  lineNumbers(),
  history(),
  drawSelection(),
  highlightActiveLine(),
  lintGutter(),
  figureLanguage,
  syntaxHighlighting(defaultHighlightStyle),
  syntaxHighlighting(classHighlighter),
  keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap]),
  EditorView.contentAttributes.of({ 'aria-label': 'Texte de la figure' }),
  EditorView.updateListener.of((update) => {
    if (!update.docChanged || !state.engine) return;
    state.modified = true;
    updateHistoryButtons();
    if (!update.transactions.some((t) => t.annotation(fromDrag))) scheduleRun();
  }),
];
const view = new EditorView({ parent: $('editor'), state: EditorState.create({ doc: '', extensions }) });

// Opens the figure of the page's link. True when it did; a damaged link keeps
// the text shown and says what was wrong with it.
async function openFragment(ask) {
  const found = await figureOfFragment(location.hash, { minScale: MinScale, maxScale: MaxScale });
  if (found === null) return false;
  if (found.text === undefined) {
    say(found.problem);
    return false;
  }
  if (ask && !confirmDiscard()) return false;
  setText(found.text, 'figure.fig');
  if (found.view) showView(found.view);
  if (found.problem) say(found.problem);
  return true;
}

async function start() {
  state.engine = await createEngine(window.TramixEngine);
  properties = createProperties({
    engine: state.engine, panel: $('properties'), list: $('properties-list'), evident: $('properties-evident'),
    note: $('properties-note'), choose: chooseObjects,
  });
  useTokenizer((line) => state.engine.tokens(line));
  state.engine.setMacros(ownMacros() ?? bundledMacros());
  new ResizeObserver(() => layout()).observe(canvas);
  layout();
  // A link opened wins over the text of the last visit, which it offers back
  // when it was not saved.
  const kept = readKept(PageKey);
  if (await openFragment()) {
    if (kept?.modified && kept.text !== view.state.doc.toString()) offer(kept);
  } else if (kept) {
    const problem = status.textContent;
    setText(kept.text, kept.name, Boolean(kept.modified));
    say(problem || 'Texte de la dernière visite rétabli.');
  } else {
    const first = examples.find((e) => e.name === 'triangle.fig') ?? examples[0];
    setText(first ? first.text() : '', first?.name);
  }
  if ($('offer').hidden && readKept(OfferKey)) $('offer').hidden = false;
  window.addEventListener('hashchange', () => openFragment(true));
  document.body.classList.add('ready');
}

// What the browser tests read and drive.
window.tramix = {
  state, view, run, draw, showAll, zoomAt, exportPicture, get engine() { return state.engine; },
};

start().catch((error) => {
  say('Le moteur de figures n’a pas pu démarrer.');
  console.error(error);
});

// The page: the figure text in a code editor, the figure on a canvas beside it
// (above it on a narrow screen), run live as the text changes.
import { Annotation, EditorState } from '@codemirror/state';
import { EditorView, drawSelection, highlightActiveLine, keymap, lineNumbers } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, isolateHistory, redo, redoDepth, undo, undoDepth } from '@codemirror/commands';
import { defaultHighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { classHighlighter } from '@lezer/highlight';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { searchKeymap } from '@codemirror/search';
import bundled from 'tramix:bundled';
import { play } from './canvas.js';
import { lineMarks } from './diagnostics.js';
import { Cursors, Edit, Marks, Menu, PreviewKinds, ProblemUnknownWord, Redraw, Status, ToolKeys, columnOf, createEngine, decodeMacroFile } from './engine.js';
import { createProperties } from './properties.js';
import { compressedFragment, figureOfFragment } from './share.js';
import { figureLanguage, useTokenizer } from './tokens.js';

const MacroKey = 'tramix.macros';
// The page's text as it stands, kept for the next visit, and the unsaved text
// of a visit that a link then replaced, until the user takes it back or lets
// it go.
const PageKey = 'tramix.page';
const OfferKey = 'tramix.offered';
// The scales a link may carry.
const MinScale = 1e-3, MaxScale = 1e5;
// How long a finger stays down, and within how many pixels, to ask for the
// menu of what is under it.
const LongPressMs = 500, LongPressSlop = 8;
// A press that never goes farther than this many pixels from where it went
// down is a click: it shows the line of the object under it.
const ClickSlop = 3;
// The object menu's commands that ask first (TRAMIX_MENU_SUPPRIMER, _RENOMMER);
// the others are toggles of the object's command lines, ticked when the text
// says so already, but for Cacher (TRAMIX_MENU_CACHER), whose caption,
// "Cacher" or "Montrer", says which way it goes.
const MenuHide = 1, MenuDelete = 8, MenuRename = 9;
// The pixels of a wheel's notch, and the pixels an arrow key pans by.
const WheelNotch = 100, ArrowStep = 20;

// Changes the page makes itself after a drag: the figure already shows them.
const fromDrag = Annotation.define();
// A construction's lines, run at once rather than when typing pauses.
const fromTool = Annotation.define();

// The construction tools in the session's order (TRAMIX_TOOL_...), each with
// the statement it writes.
const Tools = [
  ['Déplacer', 'Glisser les points et la vue'],
  ['Point', 'A = POINT(x , y) ; sur une ligne M = POINTSUR(D, T=…) ; sur un cercle M = POINTSUR(K, A=…)'],
  ['Milieu', 'I = MILIEU(A, B) ou MILIEU(S)'],
  ['Droite', 'D1 = DROITE(A, B)'],
  ['Segment', 'S1 = SEGMENT(A, B)'],
  ['Demi-droite', 'R1 = DEMIDROITE(A, B)'],
  ['Parallèle', 'D1 = PARALLELE(D, A)'],
  ['Perpendiculaire', 'D1 = PERPENDICULAIRE(D, A)'],
  ['Cercle (centre, point)', 'K1 = CERCLE(O, A)'],
  ['Cercle (centre, rayon)', 'K1 = CERCLE(O, 2.5) ou CERCLE(O, S)'],
  ['Intersection', 'I = INTERSECTION(D1, D2) ; avec un cercle INTERSECTION(D, K, 1|2)'],
  ['Symétrique', 'B = SYMETRIQUE(A, O) ou SYMETRIQUE(A, D)'],
  ['Projection', 'H = PROJECTION(A, D)'],
  ['Rotation', 'B = ROTATION(A, O, 30)'],
  ['Homothétie', 'B = HOMOTHETIE(A, O, 0.5)'],
  ['Translation', 'B = TRANSLATION(A, U, V)'],
  ['Polygone', 'S1 = SEGMENT(A, B) pour chaque côté'],
  ['Mesurer', 'MESURER(A, B) ou MESURER(A, B, C)'],
  ['Cacher', 'CACHER A'],
  ['Choisir', 'CHOISIR A'],
  ['Fixer', 'FIXER A'],
  ['Trace', 'TRACE A'],
  ['Pointillé', 'POINTILLE D1'],
  ['Épais', 'EPAIS D1'],
  ['Mixte', 'MIXTE D1'],
];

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
  width: 0,
  height: 0,
  dpr: 1,
  // The pointers down on the canvas: where each went down and its long
  // press's timer.
  pointers: new Map(),
  fileName: 'figure.fig',
  // How the opened file's bytes stood for its text, to save it back so.
  fileForm: null,
  modified: false,
  // Live runs as the text changes; the page cases of the browser tests run
  // only when their steps say.
  liveRuns: true,
  // What the last call of the session asked of the page, and how many of its
  // edits went into the text.
  last: 0,
  edits: 0,
  runs: 0,
  // The object of the last menu asked for: { Name, Line }, and where the
  // press that asked for it was, in the window.
  menu: null,
  menuAt: { x: 0, y: 0 },
  // The caret's line whose objects are highlighted (-1: none), and whether a
  // relation chosen in "Propriétés" holds the highlight instead until the
  // caret goes to another line.
  highlightedLine: -1,
  relationShown: false,
  // "Montrer les objets cachés", kept from one page session to the next.
  showHidden: false,
  // The object the pointer last rested on, '' for none, null when it is to
  // be told again (after a run, what stands there may have changed).
  hovered: null,
  marks: [],
  frameTimes: [],
  firstFrameAt: 0,
  drawPending: false,
  // The construction tool chosen (0: none), and when the click that finished
  // the last construction came, to time it to its drawn result.
  tool: 0,
  toolClickAt: 0,
  constructionTimes: [],
  // The highlighted candidate's name, and the relation's objects it hides.
  candidate: '',
  relation: [],
};

function draw() {
  const started = performance.now();
  const words = state.engine.draw();
  ctx.setTransform(state.dpr, 0, 0, state.dpr, 0, 0);
  ctx.clearRect(0, 0, state.width, state.height);
  play(ctx, words, state.engine.fonts, state.engine.decode1252);
  if (state.tool) drawPreview();
  const took = performance.now() - started;
  state.frameTimes.push(took);
  if (state.frameTimes.length > 1000) state.frameTimes.shift();
  if (!state.firstFrameAt) state.firstFrameAt = performance.now();
}

// The object a tool is making, over the figure, as the pointer leads it.
function drawPreview() {
  const p = state.engine.preview();
  if (!p.Kind) return;
  const s = state.engine.scale();
  const c = state.engine.centre();
  const px = (x) => state.width / 2 + s * (x - c.x);
  const py = (y) => state.height / 2 - s * (y - c.y);
  const [x1, y1, x2, y2] = [px(p.X1), py(p.Y1), px(p.X2), py(p.Y2)];
  ctx.save();
  ctx.strokeStyle = '#3060c0';
  ctx.lineWidth = 1;
  ctx.setLineDash([4, 3]);
  ctx.beginPath();
  if (p.Kind === PreviewKinds.point) {
    ctx.setLineDash([]);
    ctx.moveTo(x1 - 3, y1);
    ctx.lineTo(x1 + 3, y1);
    ctx.moveTo(x1, y1 - 3);
    ctx.lineTo(x1, y1 + 3);
  } else if (p.Kind === PreviewKinds.circle) {
    ctx.arc(x1, y1, s * p.Radius, 0, 2 * Math.PI);
  } else {
    // A line runs past both ends, a half-line past its second point: far
    // enough to leave any canvas.
    const far = (state.width + state.height) / Math.max(1e-9, Math.hypot(x2 - x1, y2 - y1));
    const from = p.Kind === PreviewKinds.line ? -far : 0;
    const to = p.Kind === PreviewKinds.segment ? 1 : far;
    ctx.moveTo(x1 + (x2 - x1) * from, y1 + (y2 - y1) * from);
    ctx.lineTo(x1 + (x2 - x1) * to, y1 + (y2 - y1) * to);
  }
  ctx.stroke();
  ctx.restore();
}

function scheduleDraw() {
  if (state.drawPending) return;
  state.drawPending = true;
  requestAnimationFrame(() => {
    state.drawPending = false;
    draw();
  });
}

// Does what a call of the session asks: the edit goes into the text as one
// step of undo, the marks and the status are shown again, the menu opens, the
// figure is drawn now or at the next frame.
function answer(bits, now = false) {
  state.last = bits;
  if (bits & Edit && !applyToolEdit()) applyEdit();
  if (bits & Marks) {
    ++state.runs;
    state.hovered = null;
    showMarks();
  }
  else if (bits & Status) showProblems();
  if (bits & Status && state.tool) say(state.engine.toolStatus());
  if (bits & Menu) openMenu();
  if (bits & Redraw) {
    if (now) draw();
    else scheduleDraw();
  }
  return bits;
}

// A run now (a new text, the macros), F9's with a new seed, or a live one
// once typing pauses.
function run() {
  answer(state.engine.runNow(), true);
  properties?.search();
}

function redraw() {
  answer(state.engine.redraw(), true);
  properties?.search();
}

function runLive() {
  if (answer(state.engine.runLive(), true) & Redraw) properties?.search();
}

let runPending = false;
function scheduleRun() {
  if (runPending) return;
  runPending = true;
  requestAnimationFrame(() => {
    runPending = false;
    keepText();
    if (state.liveRuns) runLive();
  });
}

function showMarks() {
  state.marks = state.engine.marks();
  view.dispatch(setDiagnostics(view.state, lineMarks(view.state.doc, state.marks)));
  showProblems();
  showCaretMark();
}

// The count of problems, the word the browser's macros lack, and the
// session's status ("F9 pour redessiner" while live runs wait).
function showProblems() {
  const parts = [state.engine.problemCount() + unknownWord(), state.engine.status()];
  $('problems').textContent = parts.filter(Boolean).join(' — ');
}

// The first word of the text that is neither a keyword nor a macro of the
// browser's macro file: a figure made with macros of another file names the
// one this browser lacks.
function unknownWord() {
  const m = state.marks.find((d) => d.Problem === ProblemUnknownWord);
  if (!m || m.Line >= view.state.doc.lines) return '';
  const text = view.state.doc.line(m.Line + 1).text;
  const word = text.slice(columnOf(text, m.Begin), columnOf(text, m.End));
  return ` — ligne ${m.Line + 1} : ${word} n’est ni un mot-clé ni une macro de ce navigateur`;
}

function caretLine() {
  return view.state.doc.lineAt(view.state.selection.main.head).number - 1;
}

// The message of the caret's line, in the status line.
function showCaretMark() {
  const line = caretLine();
  const mark = state.engine.mark(state.engine.findMark(line, 0));
  $('caret-mark').textContent = mark ? `Ligne ${line + 1} : ${mark.Message}` : '';
}

// F8 and Shift+F8: the caret to the next or the previous marked line.
function goToMark(direction) {
  const mark = state.engine.mark(state.engine.findMark(caretLine(), direction));
  if (!mark || mark.Line >= view.state.doc.lines) return;
  const line = view.state.doc.line(mark.Line + 1);
  view.dispatch({ selection: { anchor: line.from + columnOf(line.text, mark.Begin) }, scrollIntoView: true });
  view.focus();
}

// A relation's objects highlighted, not chosen: the figure stays the text's,
// and the list stays.
function chooseObjects(names) {
  state.relation = names;
  state.relationShown = true;
  if (!state.candidate) state.engine.highlight(names);
  draw();
}

// The candidate a click or Enter would take, shown as chosen objects are
// shown; what was highlighted before it (a relation's objects, or the caret
// line's) comes back once there is none.
function showCandidate() {
  const name = state.tool ? state.engine.toolCandidate() : '';
  if (name === state.candidate) return;
  state.candidate = name;
  if (name) state.engine.highlight([name]);
  else if (state.relationShown) state.engine.highlight(state.relation);
  else state.engine.highlightLine(state.highlightedLine);
  scheduleDraw();
}

// The caret on another line highlights what that line made; a candidate's
// highlight keeps its place until it goes.
function highlightCaretLine() {
  const line = caretLine();
  if (line === state.highlightedLine) return;
  state.highlightedLine = line;
  state.relationShown = false;
  if (state.candidate) return;
  if (state.engine.highlightLine(line) & Redraw) scheduleDraw();
}

// A line selected in the text and scrolled into view, the focus left where
// it is.
function selectLine(line) {
  if (line < 0 || line >= view.state.doc.lines) return;
  const { from, to } = view.state.doc.line(line + 1);
  view.dispatch({ selection: { anchor: from, head: to }, scrollIntoView: true });
}

// What the pointer rests on, "NAME : statement", told only when it is
// another object.
function showHover(kind, at) {
  const name = state.engine.nameAt(kind, at.x, at.y);
  if (name === state.hovered) return;
  state.hovered = name;
  const found = name ? state.engine.foundAt() : null;
  const told = found ? (found.Statement ? `${found.Name} : ${found.Statement}` : found.Name) : '';
  canvas.title = told;
  $('hover').textContent = told;
}

// The numbers of a dragged point's line, as the session wrote them: one
// change, one step of undo, and no run (the figure already shows it).
function applyEdit() {
  const edit = state.engine.takeEdit();
  if (!edit || edit.line >= view.state.doc.lines) return;
  const line = view.state.doc.line(edit.line + 1);
  view.dispatch({
    changes: { from: line.from + columnOf(line.text, edit.begin), to: line.from + columnOf(line.text, edit.end), insert: edit.text },
    annotations: [fromDrag.of(true), isolateHistory.of('full')],
    userEvent: 'drag',
  });
  ++state.edits;
  keepText();
  properties?.search();
}

// A construction's lines as one change and one step of undo, the new name
// selected so that typing renames it; then the page runs and draws at once.
function applyToolEdit() {
  const edit = state.engine.takeToolEdit();
  if (!edit) return false;
  view.dispatch({
    changes: { from: edit.from, to: edit.to, insert: edit.text },
    selection: { anchor: edit.select[0], head: edit.select[1] },
    annotations: [fromTool.of(true), isolateHistory.of('full')],
    userEvent: 'input.construct',
    scrollIntoView: true,
  });
  ++state.edits;
  keepText();
  run();
  if (state.toolClickAt) {
    state.constructionTimes.push(performance.now() - state.toolClickAt);
    state.toolClickAt = 0;
  }
  if (state.tool) say(state.engine.toolStatus());
  return true;
}

// ---- construction tools ----

const palette = document.querySelector('.palette');
const toolButtons = Tools.map(([name, statement], tool) => {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = name;
  button.title = statement;
  button.dataset.tool = String(tool);
  button.setAttribute('aria-pressed', String(tool === 0));
  button.addEventListener('click', (event) => {
    chooseTool(tool);
    // Chosen by a pointer, the tool's keys go to the figure, unless the text
    // has the focus: its caret then says where the lines go.
    if (event.detail && !view.hasFocus) canvas.focus();
  });
  $('tools').append(button);
  return button;
});
// A press on a tool leaves the focus where it was, so that a caret placed in
// the text still says where the construction's lines go; the keyboard still
// reaches every tool through Tab.
palette.addEventListener('mousedown', (event) => {
  if (event.target.closest('button')) event.preventDefault();
});

function showToolMenu(open) {
  palette.classList.toggle('open', open);
  $('tool-more').setAttribute('aria-expanded', String(open));
}
// Opened from the keyboard (a click of no pointer), the menu takes the focus
// to the chosen tool; Escape gives it back to "⋯".
$('tool-more').addEventListener('click', (event) => {
  showToolMenu(!palette.classList.contains('open'));
  if (palette.classList.contains('open') && event.detail === 0) toolButtons[state.tool].focus();
});
palette.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape' || !palette.classList.contains('open')) return;
  showToolMenu(false);
  $('tool-more').focus();
  event.preventDefault();
});

function chooseTool(tool) {
  showToolMenu(false);
  state.tool = tool;
  for (const [i, b] of toolButtons.entries()) b.setAttribute('aria-pressed', String(i === tool));
  answer(state.engine.selectTool(tool));
  say(tool ? state.engine.toolStatus() : '');
  showCandidate();
  scheduleDraw();
}

// The radius, angle or ratio a tool asks for, typed and sent with Enter.
$('tool-value').addEventListener('keydown', (event) => {
  if (event.key !== 'Enter' || !state.tool) return;
  event.preventDefault();
  tellCaret();
  state.toolClickAt = performance.now();
  answer(state.engine.toolValue(event.target.value));
  say(state.engine.toolStatus());
});

// The caret's line and the text's focus decide where a construction's lines go.
function tellCaret() {
  state.engine?.toolCaret(caretLine(), view.hasFocus);
}

// ---- the object menu ----

const objectMenu = $('object-menu');

// The menu of the object the session found under the press, at the press,
// its line selected in the text; the background has none.
function openMenu() {
  state.menu = state.engine.menu();
  const { Name, Line } = state.menu;
  if (!Name) return;
  selectLine(Line);
  const statement = state.engine.statement(Name);
  const title = document.createElement('div');
  title.className = 'title';
  title.id = 'object-menu-title';
  title.textContent = statement ? `${Name} : ${statement}` : Name;
  const items = state.engine.objectMenu(Name).map((item) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = item.Caption;
    button.dataset.command = String(item.Command);
    if (item.Command < MenuDelete && item.Command !== MenuHide) {
      button.setAttribute('role', 'menuitemcheckbox');
      button.setAttribute('aria-checked', String(!!item.Checked));
    } else {
      button.setAttribute('role', 'menuitem');
    }
    button.tabIndex = -1;
    button.addEventListener('click', () => menuCommand(Name, item.Command));
    return button;
  });
  objectMenu.replaceChildren(title, ...items);
  objectMenu.hidden = false;
  // Beside the press, and wholly on the screen however narrow it is.
  const margin = 4;
  const { width, height } = objectMenu.getBoundingClientRect();
  const { x, y } = state.menuAt;
  const below = y + margin + height <= window.innerHeight - margin;
  objectMenu.style.left = `${Math.max(margin, Math.min(x + margin, window.innerWidth - width - margin))}px`;
  objectMenu.style.top = `${Math.max(margin, below ? y + margin : y - margin - height)}px`;
  items[0]?.focus();
}

function closeObjectMenu() {
  objectMenu.hidden = true;
  objectMenu.replaceChildren();
}

// A menu command on the object: its edit goes into the text as a
// construction's does (one step of undo, then a run); a refusal says why.
function menuCommand(name, command) {
  closeObjectMenu();
  canvas.focus();
  let done;
  if (command === MenuDelete) {
    if (!window.confirm(`Supprimer ${state.engine.deletePlan(name)} ?`)) return;
    done = state.engine.deleteObject(name);
  } else if (command === MenuRename) {
    const wanted = window.prompt(`Nouveau nom de ${name} :`, name);
    if (wanted === null || wanted === name) return;
    done = state.engine.rename(name, wanted);
  } else {
    done = state.engine.menuCommand(name, command) & Edit;
  }
  if (done) applyToolEdit();
  else say(state.engine.toolStatus());
}

// A press anywhere else closes it, before the press does its own work (a
// press on the figure may open it again).
document.addEventListener('pointerdown', (event) => {
  if (!event.target.closest('#object-menu')) closeObjectMenu();
}, true);

objectMenu.addEventListener('keydown', (event) => {
  const items = [...objectMenu.querySelectorAll('button')];
  const at = items.indexOf(document.activeElement);
  const to = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: items.length - 1 }[event.key];
  if (to !== undefined) items[(to + items.length) % items.length].focus();
  else if (event.key === 'Escape' || event.key === 'Tab') {
    closeObjectMenu();
    canvas.focus();
  } else return;
  event.preventDefault();
  event.stopPropagation();
});

// ---- view: size, zoom, pan ----

function layout() {
  const rect = canvas.getBoundingClientRect();
  state.width = Math.max(1, Math.round(rect.width));
  state.height = Math.max(1, Math.round(rect.height));
  state.dpr = window.devicePixelRatio || 1;
  canvas.width = Math.round(state.width * state.dpr);
  canvas.height = Math.round(state.height * state.dpr);
  state.engine.setSize(state.width, state.height);
  draw();
}

// The view as a link carries it: the scale and the figure point at the
// canvas centre, which keep their meaning on a screen of another size.
function currentView() {
  return { scale: state.engine.scale(), ...state.engine.centre() };
}

function showView({ scale, x, y }) {
  state.engine.showView(scale, x, y);
  scheduleDraw();
}

// ---- pointer: drag a point, pan, pinch, menus ----

function toCanvas(event) {
  const rect = canvas.getBoundingClientRect();
  return { x: Math.round(event.clientX - rect.left), y: Math.round(event.clientY - rect.top) };
}

// PointerEvent.button as the session's buttons: primary, middle, secondary.
const Buttons = { 0: 0, 1: 1, 2: 2 };

canvas.addEventListener('pointerdown', (event) => {
  // A tool's press leaves the focus in the text, where the caret says where
  // its lines go.
  if (!state.tool || !view.hasFocus) canvas.focus();
  event.preventDefault();
  const button = Buttons[event.button];
  if (button === undefined) return;
  try {
    canvas.setPointerCapture(event.pointerId);
  } catch {
    // A pointer gone by the time its press is handled is not followed further.
  }
  const kind = state.engine.kindOf(event.pointerType);
  const at = toCanvas(event);
  if (state.tool) {
    // A tool takes the press as its click, once the pointer's candidate is
    // the one under it and the session knows where the focus is now.
    tellCaret();
    state.engine.toolMove(kind, at.x, at.y);
    state.toolClickAt = performance.now();
    answer(state.engine.toolClick(kind, button, at.x, at.y), true);
    say(state.engine.toolStatus());
    showCandidate();
    return;
  }
  state.menuAt = { x: event.clientX, y: event.clientY };
  // still: no farther than ClickSlop from the press, alone, no menu asked.
  const pointer = { ...at, kind, button, timer: 0, still: state.pointers.size === 0 };
  for (const other of state.pointers.values()) other.still = false;
  state.pointers.set(event.pointerId, pointer);
  if (event.pointerType === 'touch') {
    pointer.timer = setTimeout(() => {
      pointer.timer = 0;
      if (state.pointers.get(event.pointerId) !== pointer) return;
      pointer.still = false;
      answer(state.engine.longPress(event.pointerId, pointer.x, pointer.y));
    }, LongPressMs);
  }
  answer(state.engine.down(event.pointerId, kind, button, at.x, at.y));
  canvas.style.cursor = Cursors[state.engine.cursorAt(kind, at.x, at.y)];
});

canvas.addEventListener('pointermove', (event) => {
  const at = toCanvas(event);
  if (!event.buttons && event.pointerType !== 'touch') showHover(state.engine.kindOf(event.pointerType), at);
  if (state.tool) {
    answer(state.engine.toolMove(state.engine.kindOf(event.pointerType), at.x, at.y));
    showCandidate();
    scheduleDraw();
    return;
  }
  const pointer = state.pointers.get(event.pointerId);
  if (pointer) {
    const away = Math.hypot(at.x - pointer.x, at.y - pointer.y);
    if (away > ClickSlop) pointer.still = false;
    if (pointer.timer && away > LongPressSlop) {
      clearTimeout(pointer.timer);
      pointer.timer = 0;
    }
    answer(state.engine.move(event.pointerId, at.x, at.y));
  }
  canvas.style.cursor = Cursors[state.engine.cursorAt(state.engine.kindOf(event.pointerType), at.x, at.y)];
});

function pointerEnd(event) {
  const pointer = state.pointers.get(event.pointerId);
  if (!pointer) return;
  clearTimeout(pointer.timer);
  state.pointers.delete(event.pointerId);
  const at = toCanvas(event);
  answer(state.engine.up(event.pointerId, at.x, at.y));
  canvas.style.cursor = Cursors[state.engine.cursorAt(pointer.kind, at.x, at.y)];
  // A click shows the line that made what it fell on.
  if (event.type === 'pointerup' && pointer.still && pointer.button === 0 && Math.hypot(at.x - pointer.x, at.y - pointer.y) <= ClickSlop) {
    selectLine(state.engine.lineAt(pointer.kind, at.x, at.y));
  }
}
canvas.addEventListener('pointerup', pointerEnd);
canvas.addEventListener('pointercancel', pointerEnd);
canvas.addEventListener('pointerleave', () => {
  state.hovered = '';
  canvas.title = '';
  $('hover').textContent = '';
});
// The secondary button asks the session for the object's menu instead.
canvas.addEventListener('contextmenu', (event) => event.preventDefault());

canvas.addEventListener('wheel', (event) => {
  event.preventDefault();
  const notch = event.deltaMode === 1 ? 3 : event.deltaMode === 2 ? 1 : WheelNotch;
  const at = toCanvas(event);
  answer(state.engine.wheel(-event.deltaY / notch, at.x, at.y));
}, { passive: false });

canvas.addEventListener('keydown', (event) => {
  // A waiting tool takes Escape, Enter and the arrows (between candidates);
  // arrows it does not take pan.
  if (state.tool && ToolKeys[event.key]) {
    tellCaret();
    if (answer(state.engine.toolKey(ToolKeys[event.key]))) {
      say(state.engine.toolStatus());
      showCandidate();
      scheduleDraw();
      event.preventDefault();
      return;
    }
  }
  const moves = { ArrowLeft: [ArrowStep, 0], ArrowRight: [-ArrowStep, 0], ArrowUp: [0, ArrowStep], ArrowDown: [0, -ArrowStep] };
  if (moves[event.key]) answer(state.engine.pan(...moves[event.key]));
  else if (event.key === '+' || event.key === '=') answer(state.engine.zoom(1));
  else if (event.key === '-') answer(state.engine.zoom(-1));
  else if (event.key === '0' || event.key === 'Home') showAll();
  else return;
  event.preventDefault();
});

function showAll() {
  answer(state.engine.fit());
}

// ---- files, examples, macros, pictures, links ----

// A new text starts a new undo history, and a new page session: its random
// values start from a new page's seed, its run budget from no run at all; the
// scale stays, the origin comes back to the centre. An empty text has nothing
// to run.
function setText(text, name, modified = false, form = null) {
  view.setState(EditorState.create({ doc: text, extensions }));
  const scale = state.engine.scale();
  state.engine.newSession(state.width, state.height);
  state.candidate = '';
  state.engine.showView(scale, 0, 0);
  if (state.tool) state.engine.selectTool(state.tool);
  if (state.showHidden) state.engine.showHidden(true);
  state.highlightedLine = -1;
  state.relationShown = false;
  closeObjectMenu();
  state.engine.setText(text);
  state.fileName = name || 'figure.fig';
  state.fileForm = form;
  state.modified = modified;
  updateHistoryButtons();
  keepText();
  if (text) {
    run();
  } else {
    showMarks();
    draw();
    properties?.search();
  }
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
    const { text, form } = state.engine.decodeFile(new Uint8Array(await file.arrayBuffer()));
    setText(text, file.name, false, form);
    say(`Fichier ${file.name} ouvert.`);
  } catch {
    say('Ouverture du fichier impossible.');
  }
});

function saveFile() {
  const text = view.state.doc.toString();
  download(new Blob([state.engine.encodeFile(text, state.fileForm)], { type: 'application/octet-stream' }), state.fileName);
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
  const text = state.engine.picture(format, state.width, state.height);
  state.engine.setSize(state.width, state.height);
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
  file: () => state.engine.decodeFile(fromBase64(e.data)),
}));
for (const [i, e] of examples.entries()) $('examples').add(new Option(e.name, String(i)));
$('examples').addEventListener('change', (event) => {
  const example = examples[Number(event.target.value)];
  event.target.selectedIndex = 0;
  if (!example || !confirmDiscard()) return;
  const { text, form } = example.file();
  setText(text, example.name, false, form);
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
  'cmd-run': redraw,
  'cmd-zoom-in': () => answer(state.engine.zoom(1)),
  'cmd-zoom-out': () => answer(state.engine.zoom(-1)),
  'cmd-show-all': showAll,
  'cmd-properties': () => properties?.toggle(),
  'cmd-hidden': toggleHidden,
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

// "Montrer les objets cachés": hidden objects drawn faintly, and picked.
function toggleHidden() {
  state.showHidden = !state.showHidden;
  answer(state.engine.showHidden(state.showHidden));
  $('cmd-hidden').setAttribute('aria-pressed', String(state.engine.hiddenShown()));
  state.hovered = null;
}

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
  if (!event.target.closest('#tools, #tool-more')) showToolMenu(false);
});
toolbar.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape' || !toolbar.classList.contains('open')) return;
  showMenu(false);
  $('cmd-more').focus();
});

document.addEventListener('keydown', (event) => {
  const ctrl = event.ctrlKey || event.metaKey;
  const shortcuts = { o: openFile, s: saveFile };
  if (event.defaultPrevented) return;
  if (event.key === 'Escape' && state.tool) {
    answer(state.engine.toolKey(ToolKeys.Escape));
    say(state.engine.toolStatus());
    showCandidate();
    scheduleDraw();
  } else if (event.key === 'F9') redraw();
  else if (event.key === 'F8') goToMark(event.shiftKey ? -1 : 1);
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
    if (!state.engine) return;
    if (update.docChanged) {
      // The session gets each change as the editor made it, the last first so
      // that the places of the others stand.
      for (const t of update.transactions) {
        const changes = [];
        t.changes.iterChanges((from, to, _fromB, _toB, inserted) => changes.push([from, to, inserted.toString()]));
        for (const [from, to, inserted] of changes.reverse()) state.engine.replace(t.startState.doc, from, to, inserted);
      }
      state.modified = true;
      updateHistoryButtons();
      if (!update.transactions.some((t) => t.annotation(fromDrag) || t.annotation(fromTool))) scheduleRun();
    }
    if (update.docChanged || update.selectionSet) showCaretMark();
    if (update.docChanged || update.selectionSet || update.focusChanged) tellCaret();
    if (update.transactions.some((t) => t.selection)) highlightCaretLine();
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
  useTokenizer((line) => state.engine.styles(line));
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
    const { text, form } = first ? first.file() : { text: '', form: null };
    setText(text, first?.name, false, form);
  }
  if ($('offer').hidden && readKept(OfferKey)) $('offer').hidden = false;
  window.addEventListener('hashchange', () => openFragment(true));
  document.body.classList.add('ready');
}

// What the browser tests read and drive.
window.tramix = {
  state, view, answer, run, chooseTool, runLive, redraw, draw, showAll, showView, currentView, exportPicture,
  get engine() { return state.engine; },
};

start().catch((error) => {
  say('Le moteur de figures n’a pas pu démarrer.');
  console.error(error);
});

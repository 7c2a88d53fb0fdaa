// The engine module as the page uses it: one page session (tramix_session.h)
// holding the page's text, its runs, marks, colours, pointer and view, the
// frames played on the canvas, and the conversions the browser needs between
// its UTF-16 text and the session's UTF-8.

import { measureFont, setWindows1252 } from './canvas.js';

// What a session call asks of the page (TRAMIX_SESSION_...).
export const Redraw = 1, Edit = 2, Menu = 4, Marks = 8, Status = 16;
// How a run is asked for (TRAMIX_RUN_...).
const RunLive = 0, RunNow = 1, RunNewSeed = 2;
// TRAMIX_PROBLEM_UNKNOWN_WORD: neither a keyword nor a macro of the macro file.
export const ProblemUnknownWord = 1;
export const SeverityError = 2;
// TRAMIX_STYLE_... by number.
export const TokenStyles = ['name', 'construction', 'command', 'macro', 'colourRole', 'colour', 'number', 'comment'];
export const Cursors = ['default', 'grab', 'grabbing'];
const PointerKinds = { mouse: 0, pen: 1, touch: 2 };

// The session's records, each field with its type; the offsets and sizes come
// from the module (glue.cpp's tramix_web_layout), in this order.
const Records = {
  mark: { Line: 'i32', Begin: 'i32', End: 'i32', Severity: 'i16', Problem: 'i16', Message: 'text' },
  style: { Begin: 'i32', End: 'i32', Style: 'i32' },
  hover: { Cursor: 'i32', Line: 'i32', Name: 'text' },
  edit: { Begin: 'i64', End: 'i64', Line: 'i32', Length: 'i32', Text: 'text' },
  form: { Encoding: 'i32', LineEnd: 'i32', FinalEnd: 'i32', Unusual: 'i32' },
  preview: { Kind: 'i32', X1: 'f64', Y1: 'f64', X2: 'f64', Y2: 'f64', Radius: 'f64' },
  toolEdit: { Begin: 'i64', End: 'i64', SelectBegin: 'i64', SelectEnd: 'i64', Length: 'i64', Text: 'pointer', Line: 'i32' },
  objectAt: { Kind: 'i32', Flags: 'i32', Line: 'i32', Defined: 'i32', Name: 'text', Statement: 'text' },
  menuItem: { Command: 'i32', Checked: 'i32', Caption: 'text' },
};
// A waiting tool's keys (TRAMIX_KEY_...).
export const ToolKeys = { Escape: 1, Enter: 2, ArrowRight: 3, ArrowDown: 3, ArrowLeft: 4, ArrowUp: 4 };
// What a tool's preview is (TRAMIX_KIND_...).
export const PreviewKinds = { point: 1, circle: 4, line: 8, segment: 16, ray: 32 };

function layoutOf(module) {
  const table = module._tramix_web_layout() >> 2;
  let at = table;
  const layout = {};
  for (const [record, fields] of Object.entries(Records)) {
    const size = module.HEAP32[at++];
    const offsets = {};
    for (const field of Object.keys(fields)) offsets[field] = module.HEAP32[at++];
    layout[record] = { size, offsets, fields };
  }
  if (module.HEAP32[at] !== -1) throw new Error('the page and its module disagree on the session records');
  return layout;
}

const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder();

// The UTF-8 length of a text's first `to` UTF-16 units.
function utf8Length(text, to = text.length) {
  let n = 0;
  for (let i = 0; i < to; ++i) {
    const c = text.charCodeAt(i);
    if (c < 0x80) n += 1;
    else if (c < 0x800) n += 2;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < to) {
      n += 4;
      ++i;
    } else n += 3;
  }
  return n;
}

// The UTF-16 column of byte offset `bytes` of a line's UTF-8.
export function columnOf(text, bytes) {
  let n = 0;
  let i = 0;
  while (i < text.length && n < bytes) {
    const c = text.charCodeAt(i);
    if (c < 0x80) n += 1;
    else if (c < 0x800) n += 2;
    else if (c >= 0xd800 && c <= 0xdbff) {
      n += 4;
      ++i;
    } else n += 3;
    ++i;
  }
  return i;
}

export async function createEngine(makeModule) {
  const fonts = [];
  const module = await makeModule({
    measureFont(font, facePtr, length, height, advancesPtr, sizesPtr) {
      const face = decode1252(module.HEAPU8.subarray(facePtr, facePtr + length));
      fonts[font] = measureFont(face, height, module.HEAPF32, advancesPtr >> 2, module.HEAP32, sizesPtr >> 2);
    },
  });
  const table = new Uint16Array(module.HEAPU16.buffer, module._tramix_web_windows_1252(), 256);
  const win1252 = Array.from(table, (c) => String.fromCharCode(c));
  setWindows1252((bytes) => decode1252(bytes));
  const layout = layoutOf(module);

  function decode1252(bytes) {
    let s = '';
    for (const b of bytes) s += win1252[b];
    return s;
  }

  // One record of each kind, read by its layout.
  const records = {};
  for (const [name, { size }] of Object.entries(layout)) records[name] = module._malloc(size);
  function read(name, at = records[name]) {
    const { offsets, fields } = layout[name];
    const view = new DataView(module.HEAPU8.buffer);
    const out = {};
    for (const [field, type] of Object.entries(fields)) {
      const p = at + offsets[field];
      if (type === 'i32') out[field] = view.getInt32(p, true);
      else if (type === 'i16') out[field] = view.getInt16(p, true);
      else if (type === 'i64') out[field] = Number(view.getBigInt64(p, true));
      else if (type === 'f64') out[field] = view.getFloat64(p, true);
      else if (type === 'pointer') out[field] = view.getUint32(p, true);
      else out[field] = readText(p);
    }
    return out;
  }
  function readText(at) {
    const end = module.HEAPU8.indexOf(0, at);
    return fromUtf8.decode(module.HEAPU8.subarray(at, end));
  }

  // call(at, length) with the UTF-8 of text in the module's memory.
  let bytes = 0;
  let bytesSize = 0;
  function withText(text, call) {
    const need = text.length * 3 + 1;
    if (need > bytesSize) {
      if (bytes) module._free(bytes);
      bytesSize = Math.max(need, 2 * bytesSize, 1024);
      bytes = module._malloc(bytesSize);
    }
    const { written } = utf8.encodeInto(text, module.HEAPU8.subarray(bytes, bytes + bytesSize));
    return call(bytes, written);
  }
  const scratch = module._malloc(1024);
  const out2 = module._malloc(16);
  const styleRecords = module._malloc(layout.style.size * 1024);
  const pictureLength = module._malloc(4);
  // A TramixRelation: three 16-bit numbers, the counted list of names, the sentence.
  const relationSize = 840;
  const relationNames = 6;
  const relationSentence = 583;
  const relation = module._malloc(relationSize);

  function readCounted(at) {
    return decode1252(module.HEAPU8.subarray(at + 1, at + 1 + module.HEAPU8[at]));
  }

  let session = module._tramix_session_create(10, 10);
  let handle = module._tramix_session_figure(session);
  const macroPath = '/tramix.mac';
  function useMacros() {
    module.HEAPU8[scratch] = macroPath.length;
    module.HEAPU8.set(utf8.encode(macroPath), scratch + 1);
    module._SETMACROPATH(handle, scratch);
  }

  // The byte where line `line` (from 0) of the session's text starts.
  function lineStart(line) {
    const at = module._tramix_session_text(session, out2);
    const length = module.HEAPU32[out2 >> 2];
    const text = module.HEAPU8.subarray(at, at + length);
    let start = 0;
    for (let i = 0; i < line; ++i) {
      const end = text.indexOf(10, start);
      if (end < 0) return length;
      start = end + 1;
    }
    return start;
  }

  function textInto(call) {
    call(scratch, 1024);
    return readText(scratch);
  }
  // A text of any length: once more in a buffer of its size when the scratch
  // one was short.
  function textOf(call) {
    const length = call(scratch, 1024);
    if (length < 1024) return readText(scratch);
    const at = module._malloc(length + 1);
    call(at, length + 1);
    const text = readText(at);
    module._free(at);
    return text;
  }

  let clockStep = 0;
  const engine = {
    get handle() { return handle; },
    get session() { return session; },
    fonts,
    module,

    // A new page: a session of its own, with a new page's seed and no run
    // behind it, of width x height pixels.
    newSession(width, height) {
      module._tramix_session_destroy(session);
      session = module._tramix_session_create(width, height);
      handle = module._tramix_session_figure(session);
      if (clockStep) module._tramix_web_step_clock(session, clockStep);
      useMacros();
    },

    // The engine reads a macro line as UTF-8 when it is UTF-8, so the file is
    // written so whatever it holds.
    setMacros(text) {
      module.FS.writeFile(macroPath, utf8.encode(text.split('\n').map((l) => l + '\r\n').join('')));
      useMacros();
    },

    setText(text) { withText(text, (at, n) => module._tramix_session_set_text(session, at, n)); },
    // The user's change of [from, to) (UTF-16 places in doc, the text before
    // it) into inserted, told to the session.
    replace(doc, from, to, inserted) {
      const first = doc.lineAt(from), last = doc.lineAt(to);
      const begin = lineStart(first.number - 1) + utf8Length(first.text, from - first.from);
      const end = last.number === first.number
        ? begin + utf8Length(first.text.slice(from - first.from, to - first.from))
        : lineStart(last.number - 1) + utf8Length(last.text, to - last.from);
      withText(inserted, (at, n) => module._tramix_session_replace(session, begin, end, at, n));
    },
    sessionText() {
      const at = module._tramix_session_text(session, out2);
      return fromUtf8.decode(module.HEAPU8.subarray(at, at + module.HEAPU32[out2 >> 2]));
    },

    // A run while typing pauses (within the budget), F9's with a new seed,
    // or one now; each returns what it asks of the page.
    runLive: () => module._tramix_session_run(session, RunLive),
    runNow: () => module._tramix_session_run(session, RunNow),
    redraw: () => module._tramix_session_run(session, RunNow | RunNewSeed),

    // The marks of the last run, { Line, Begin, End, Severity, Problem,
    // Message } with byte places in the line.
    marks() {
      const count = module._tramix_session_mark(session, 0, 0);
      const found = [];
      for (let i = 0; i < count; ++i) {
        module._tramix_session_mark(session, i, records.mark);
        found.push(read('mark'));
      }
      return found;
    },
    mark(index) {
      if (index < 0 || module._tramix_session_mark(session, index, records.mark) <= index) return null;
      return read('mark');
    },
    findMark: (line, direction) => module._tramix_session_find_mark(session, line, direction),
    problemCount: () => textInto((at, n) => module._tramix_session_problem_count(session, at, n)),
    status: () => textInto((at, n) => module._tramix_session_status(session, at, n)),

    // The place in figure units of the point of that name, or null.
    point(name) {
      if (!withText(name, (at, n) => module._tramix_session_point(session, at, n, out2, out2 + 8))) return null;
      return { x: module.HEAPF64[out2 >> 3], y: module.HEAPF64[(out2 >> 3) + 1] };
    },

    // The line's coloured tokens, { from, to, style } in UTF-16 columns.
    styles(line) {
      const count = Math.min(1024, withText(line, (at, n) => module._tramix_session_styles(at, n, styleRecords, 1024)));
      const found = [];
      for (let k = 0; k < count; ++k) {
        const s = read('style', styleRecords + k * layout.style.size);
        found.push({ from: columnOf(line, s.Begin), to: columnOf(line, s.End), style: TokenStyles[s.Style] });
      }
      return found;
    },

    // The pointer, in CSS pixels of the canvas; kind: the PointerEvent's
    // pointerType.
    kindOf: (type) => PointerKinds[type] ?? PointerKinds.mouse,
    hover(kind, x, y) {
      module._tramix_session_hover(session, kind, x, y, records.hover);
      return read('hover');
    },
    // The cursor for the pointer there, TRAMIX_CURSOR_..., read at every move.
    cursorAt(kind, x, y) {
      module._tramix_session_hover(session, kind, x, y, records.hover);
      return module.HEAP32[(records.hover + layout.hover.offsets.Cursor) >> 2];
    },
    down: (id, kind, button, x, y) => module._tramix_session_pointer_down(session, id, kind, button, x, y),
    move: (id, x, y) => module._tramix_session_pointer_move(session, id, x, y),
    up: (id, x, y) => module._tramix_session_pointer_up(session, id, x, y),
    longPress: (id, x, y) => module._tramix_session_long_press(session, id, x, y),
    // The edit a drag left, { Begin, End, Line, Text } with UTF-8 places in
    // the line, or null.
    takeEdit() {
      if (!module._tramix_session_take_edit(session, records.edit)) return null;
      const edit = read('edit');
      const start = lineStart(edit.Line);
      return { line: edit.Line, begin: edit.Begin - start, end: edit.End - start, text: edit.Text };
    },
    menu() {
      module._tramix_session_menu(session, records.hover);
      return read('hover');
    },

    // Building by pointing: the chosen tool (TRAMIX_TOOL_..., 0 for none), the
    // pointer and the keys while it waits, what it says and shows.
    selectTool: (tool) => module._tramix_session_tool_select(session, tool),
    tool: () => module._tramix_session_tool(session),
    toolMove: (kind, x, y) => module._tramix_session_tool_move(session, kind, x, y),
    toolClick: (kind, button, x, y) => module._tramix_session_tool_click(session, kind, button, x, y),
    toolKey: (key) => module._tramix_session_tool_key(session, key),
    toolValue: (text) => withText(text, (at, n) => module._tramix_session_tool_value(session, at, n)),
    toolCaret: (line, focused) => module._tramix_session_tool_caret(session, line, focused),
    toolStatus: () => textInto((at, n) => module._tramix_session_tool_status(session, at, n)),
    // The name of the candidate a click or Enter would take, or ''.
    toolCandidate: () => textInto((at, n) => module._tramix_session_tool_candidate(session, at, n)),
    // The object being made, { Kind, X1, Y1, X2, Y2, Radius } in figure units.
    preview() {
      module._tramix_session_tool_preview(session, records.preview);
      return read('preview');
    },
    // A construction's edit, { from, to, text, select: [from, to] } in UTF-16
    // places of the text as it stands (select: of the text once made), or null.
    takeToolEdit() {
      if (!module._tramix_session_tool_take_edit(session, records.toolEdit)) return null;
      const edit = read('toolEdit');
      const text = fromUtf8.decode(module.HEAPU8.subarray(edit.Text, edit.Text + edit.Length));
      const at = module._tramix_session_text(session, out2);
      const before = module.HEAPU8.subarray(at, at + module.HEAPU32[out2 >> 2]);
      const from = fromUtf8.decode(before.subarray(0, edit.Begin)).length;
      const to = from + fromUtf8.decode(before.subarray(edit.Begin, edit.End)).length;
      const after = new Uint8Array(edit.Begin + edit.Length + before.length - edit.End);
      after.set(before.subarray(0, edit.Begin));
      after.set(module.HEAPU8.subarray(edit.Text, edit.Text + edit.Length), edit.Begin);
      after.set(before.subarray(edit.End), edit.Begin + edit.Length);
      const selectFrom = fromUtf8.decode(after.subarray(0, edit.SelectBegin)).length;
      const select = [selectFrom, selectFrom + fromUtf8.decode(after.subarray(edit.SelectBegin, edit.SelectEnd)).length];
      return { from, to, text, select };
    },
    // The line (from 0) that made the object under the pointer, or -1.
    lineAt: (kind, x, y) => module._tramix_session_line_at(session, kind, x, y),
    // The name of any object under the pointer ('' for none), read at every
    // move; the rest of what was found there, { Kind, Flags, Line, Defined,
    // Name, Statement }, only when asked.
    nameAt(kind, x, y) {
      if (!module._tramix_session_object_at(session, kind, x, y, records.objectAt)) return '';
      return readText(records.objectAt + layout.objectAt.offsets.Name);
    },
    foundAt: () => read('objectAt'),
    // The statement the engine writes for the object of that name, '' when none.
    statement: (name) => withText(name, (at, n) => textOf((t, c) => module._tramix_session_statement(session, at, n, t, c))),
    // The object's menu, [{ Command, Checked, Caption }] in its order, and its
    // commands: the toggles answer as any call, Supprimer and Renommer say
    // whether they were done (the reason in toolStatus when not).
    objectMenu(name) {
      return withText(name, (at, n) => {
        const items = [];
        const count = module._tramix_session_object_menu(session, at, n, 0, 0);
        for (let k = 0; k < count; ++k) {
          module._tramix_session_object_menu(session, at, n, k, records.menuItem);
          items.push(read('menuItem'));
        }
        return items;
      });
    },
    menuCommand: (name, command) => withText(name, (at, n) => module._tramix_session_menu_command(session, at, n, command)),
    deletePlan: (name) => withText(name, (at, n) => textOf((t, c) => module._tramix_session_delete_plan(session, at, n, t, c))),
    deleteObject: (name) => !!withText(name, (at, n) => module._tramix_session_delete(session, at, n)),
    rename(name, newName) {
      const split = utf8Length(name);
      return !!withText(name + newName, (at, n) => module._tramix_session_rename(session, at, split, at + split, n - split));
    },
    // "Montrer les objets cachés".
    showHidden: (show) => module._tramix_session_show_hidden(session, show ? 1 : 0),
    hiddenShown: () => !!module._tramix_session_hidden_shown(session),
    // The objects of the caret's line highlighted (-1: none); answers Redraw
    // when the highlight changed.
    highlightLine: (line) => module._tramix_session_highlight_line(session, line),

    // The view.
    setSize: (width, height) => module._tramix_session_set_size(session, width, height),
    zoom: (steps) => module._tramix_session_zoom(session, steps),
    wheel: (notches, x, y) => module._tramix_session_wheel(session, notches, x, y),
    pan: (dx, dy) => module._tramix_session_pan(session, dx, dy),
    fit: () => module._tramix_session_fit(session),
    scale: () => module._GETUNIT(handle),
    centre() {
      module._GETCENTRE(handle, out2, out2 + 8);
      return { x: module.HEAPF64[out2 >> 3], y: module.HEAPF64[(out2 >> 3) + 1] };
    },
    showView(scale, x, y) {
      module._ECHELLE(handle, scale);
      module._CENTREVUE(handle, x, y);
    },
    // The run budget's clock moves on by step nanoseconds a reading (tests),
    // in this page's session and the next ones; 0 gives the steady clock back.
    stepClock(step) {
      clockStep = step;
      module._tramix_web_step_clock(session, step);
    },

    // Draws a frame into the command list; returns the words to play.
    draw() {
      const length = module._tramix_web_draw(session);
      return new Int32Array(module.HEAP32.buffer, module._tramix_web_commands(), length);
    },

    // A figure file's bytes as the page's text, every byte kept, with the
    // form to save it back in.
    decodeFile(data) {
      const at = module._malloc(Math.max(1, data.length));
      module.HEAPU8.set(data, at);
      const text = module._tramix_session_decode_file(at, data.length, records.form, out2);
      module._free(at);
      if (!text) throw new Error('out of memory');
      const result = { text: fromUtf8.decode(module.HEAPU8.subarray(text, text + module.HEAPU32[out2 >> 2])), form: read('form') };
      module._tramix_session_free(text);
      return result;
    },
    // The file bytes of a text in form (null: code page 850, CR LF).
    encodeFile(text, form) {
      let formAt = 0;
      if (form) {
        const { offsets } = layout.form;
        for (const field of Object.keys(Records.form)) module.HEAP32[(records.form + offsets[field]) >> 2] = form[field];
        formAt = records.form;
      }
      const data = withText(text, (at, n) => module._tramix_session_encode_file(at, n, formAt, out2));
      if (!data) throw new Error('out of memory');
      const result = module.HEAPU8.slice(data, data + module.HEAPU32[out2 >> 2]);
      module._tramix_session_free(data);
      return result;
    },

    // What is true in the figure: a search started, then worked on in steps
    // of at most 8 ms (true while work remains), then read.
    relationsStart(evident) { module._tramix_relations_start(handle, evident ? 1 : 0); },
    relationsStep() { return !!module._tramix_relations_step(handle, 8000); },
    // [{ status, kind, evident, names, sentence }] in the engine's order.
    relations() {
      const found = [];
      const count = module._tramix_relation(handle, 0, 0);
      for (let k = 0; k < count; ++k) {
        module._tramix_relation(handle, k, relation);
        const words = new Int16Array(module.HEAP16.buffer, relation, 3);
        const names = [];
        let at = relation + relationNames + 1;
        for (let n = 0; n < module.HEAPU8[relation + relationNames]; ++n) {
          names.push(readCounted(at));
          at += 1 + module.HEAPU8[at];
        }
        found.push({ status: words[0], kind: words[1], evident: !!words[2], names, sentence: readCounted(relation + relationSentence) });
      }
      return found;
    },
    // Shows the first object of each name in the chosen colour without
    // choosing it, through every later run, until the next call; [] clears.
    highlight(names) {
      withText(names.join(' '), (at, length) => module._tramix_session_highlight(session, at, length));
    },
    relationsNote() {
      module._tramix_relations_note(handle, scratch);
      return readCounted(scratch);
    },

    // The figure as an SVG (format 'svg') or TikZ ('tikz') picture of the
    // drawing area's size, or null. The area is left at that size.
    picture(format, width, height) {
      const at = module._tramix_web_picture(handle, format === 'svg' ? 0 : 1, width, height, pictureLength);
      if (!at) return null;
      const length = module.HEAP32[pictureLength >> 2];
      return fromUtf8.decode(module.HEAPU8.subarray(at, at + length));
    },

    decode1252,
  };
  return engine;
}

// A macro file's bytes as text: UTF-8 when they are, else Windows-1252, as the
// engine reads its lines.
export function decodeMacroFile(bytes, engine) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes).replace(/\r\n?/g, '\n');
  } catch {
    return engine.decode1252(bytes).replace(/\r\n?/g, '\n');
  }
}

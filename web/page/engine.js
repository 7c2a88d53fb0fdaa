// The engine module as the page uses it: one figure, its runs and frames, the
// drag, and the conversions between the page's Unicode text and the engine's
// Windows-1252 lines, made with the engine's own code page tables.

import { measureFont, setWindows1252 } from './canvas.js';

// Longest statement line the engine takes, in bytes.
export const MaxLineBytes = 255;
// The size of DIAGNOSTIC's record, and the outcome of a line that made objects.
const DiagnosticSize = 288;
const OutcomeCreated = 1;
// TRAMIX_KIND_MEASURE: the kind STATEMENTOF and GETINFO look past.
export const KindMeasure = 64;
// TRAMIX_PROBLEM_UNKNOWN_WORD: neither a keyword nor a macro of the macro file.
export const ProblemUnknownWord = 1;
// How glue.cpp's tramix_web_tokens tells what a token is.
export const TokenStyles = ['name', 'construction', 'command', 'macro', 'colourRole', 'colour', 'number'];

export async function createEngine(makeModule) {
  const fonts = [];
  const module = await makeModule({
    measureFont(font, facePtr, length, height, advancesPtr, sizesPtr) {
      const face = decode1252(module.HEAPU8.subarray(facePtr, facePtr + length));
      fonts[font] = measureFont(face, height, module.HEAPF32, advancesPtr >> 2, module.HEAP32, sizesPtr >> 2);
    },
  });
  const tables = new Uint16Array(module.HEAPU16.buffer, module._tramix_web_code_pages(), 512).slice();
  const cp850 = Array.from(tables.subarray(0, 256), (c) => String.fromCharCode(c));
  const win1252 = Array.from(tables.subarray(256, 512), (c) => String.fromCharCode(c));
  const to850 = new Map(cp850.map((c, b) => [c, b]));
  const to1252 = new Map(win1252.map((c, b) => [c, b]));
  setWindows1252((bytes) => decode1252(bytes));

  function decode1252(bytes) {
    let s = '';
    for (const b of bytes) s += win1252[b];
    return s;
  }

  // Characters the code page lacks become '?', as in the editor.
  function encodeWith(map, text) {
    const out = [];
    for (const ch of text) {
      const b = map.get(ch);
      out.push(b === undefined ? 0x3f : b);
    }
    return out;
  }

  const scratch = module._malloc(256);
  const nameBuffer = module._malloc(256);
  const box = module._malloc(32);
  const tokenWords = module._malloc(3 * 4 * MaxLineBytes);
  const pictureLength = module._malloc(4);
  // A TramixRelation: three 16-bit numbers, the counted list of names, the sentence.
  const relationSize = 840;
  const relationNames = 6;
  const relationSentence = 583;
  const relation = module._malloc(relationSize);
  let runBuffer = 0;
  let runBufferSize = 0;
  let diagnostics = 0;
  let diagnosticsSize = 0;
  let diagnosed = 0;

  function counted(text, at) {
    const bytes = encodeWith(to1252, text).slice(0, MaxLineBytes);
    module.HEAPU8[at] = bytes.length;
    module.HEAPU8.set(bytes, at + 1);
    return 1 + bytes.length;
  }

  // The UTF-16 column of each byte of a line as the engine gets it (one byte a
  // character), and of the end.
  function columnsOf(text) {
    const columns = [];
    let column = 0;
    for (const ch of text) {
      if (columns.length === MaxLineBytes) break;
      columns.push(column);
      column += ch.length;
    }
    columns.push(column);
    return columns;
  }

  // What DIAGNOSTIC told of line i of the last run (web/src/glue.cpp checks the
  // offsets of its record); view: a DataView of the module's memory.
  function diagnosticOf(view, i, line) {
    const at = diagnostics + i * DiagnosticSize;
    const severity = view.getInt16(at + 2, true);
    const d = {
      created: view.getInt16(at, true) === OutcomeCreated,
      severity,
      problem: view.getInt16(at + 4, true),
      kind: view.getInt16(at + 8, true),
      name: readCounted(at + 20),
    };
    if (severity !== 0) {
      const columns = columnsOf(line);
      const first = view.getInt16(at + 10, true), last = view.getInt16(at + 12, true);
      d.from = columns[Math.min(first, columns.length - 1)];
      d.to = columns[Math.min(last, columns.length - 1)];
      d.message = readCounted(at + 29);
    }
    return d;
  }

  function readCounted(at) {
    return decode1252(module.HEAPU8.subarray(at + 1, at + 1 + module.HEAPU8[at]));
  }

  const handle = module._CREATEFIG(10, 10);
  const macroPath = '/tramix.mac';

  const engine = {
    handle,
    fonts,
    module,

    // The engine reads a macro line as UTF-8 when it is UTF-8, so the file is
    // written so whatever it holds.
    setMacros(text) {
      module.FS.writeFile(macroPath, new TextEncoder().encode(text.split('\n').map((l) => l + '\r\n').join('')));
      counted(macroPath, scratch);
      module._SETMACROPATH(handle, scratch);
    },

    // Runs every line; returns what the engine told of each: { created,
    // severity, problem, kind, name } and, for a line with a problem, { from, to,
    // message } with the columns of the token at fault.
    run(lines) {
      const need = lines.length * 256 + 1;
      if (need > runBufferSize) {
        if (runBuffer) module._free(runBuffer);
        runBufferSize = need * 2;
        runBuffer = module._malloc(runBufferSize);
      }
      if (lines.length > diagnosticsSize) {
        if (diagnostics) module._free(diagnostics);
        diagnosticsSize = lines.length * 2 + 1;
        diagnostics = module._malloc(diagnosticsSize * DiagnosticSize);
      }
      let at = runBuffer;
      for (const line of lines) at += counted(line, at);
      module._tramix_web_run(handle, runBuffer, lines.length, diagnostics);
      diagnosed = lines.length;
      const view = new DataView(module.HEAPU8.buffer);
      return lines.map((line, i) => diagnosticOf(view, i, line));
    },

    // The line's tokens as the engine reads it, { from, to, style } in
    // columns, or null for a comment line.
    tokens(line) {
      counted(line, scratch);
      const count = module._tramix_web_tokens(scratch, tokenWords);
      if (count < 0) return null;
      const columns = columnsOf(line);
      const words = new Int32Array(module.HEAP32.buffer, tokenWords, 3 * count);
      const found = [];
      for (let k = 0; k < count; ++k) {
        found.push({ from: columns[words[3 * k]], to: columns[words[3 * k + 1]], style: words[3 * k + 2] });
      }
      return found;
    },

    setSize(width, height) { module._SETDIM(handle, width, height); },
    setScale(scale) { module._ECHELLE(handle, scale); },
    scale() { return module._GETUNIT(handle); },

    // Draws a frame into the command list; returns the words to play.
    draw() {
      const length = module._tramix_web_draw(handle);
      return new Int32Array(module.HEAP32.buffer, module._tramix_web_commands(), length);
    },

    // The name of the grabbed point, or null.
    select(x, y) {
      module._tramix_web_select(handle, x, y, scratch);
      return module.HEAPU8[scratch] ? readCounted(scratch) : null;
    },
    move(x, y) { module._MOVESELECT(handle, x, y); },
    deselect() { module._tramix_web_deselect(handle); },

    // The statement that writes the first object of that name as it now
    // stands, as the engine saves it.
    statementOf(name) {
      counted(name, nameBuffer);
      return module._STATEMENTOF(handle, nameBuffer, scratch) ? readCounted(scratch) : null;
    },

    // { left, bottom, right, top } around the drawn points, circles and
    // segments the lines made, or null.
    extent() {
      if (!diagnosed || !module._tramix_web_extent(handle, diagnostics, diagnosed, box)) return null;
      const [left, bottom, right, top] = new Float64Array(module.HEAPF64.buffer, box, 4);
      return { left, bottom, right, top };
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
    // choosing it, until the next run or the next call; [] clears.
    highlight(names) {
      const shown = names.slice(0, 255).map((name) => encodeWith(to1252, name).slice(0, MaxLineBytes));
      const list = module._malloc(1 + shown.reduce((size, bytes) => size + 1 + bytes.length, 0));
      let at = list;
      module.HEAPU8[at++] = shown.length;
      for (const bytes of shown) {
        module.HEAPU8[at++] = bytes.length;
        module.HEAPU8.set(bytes, at);
        at += bytes.length;
      }
      module._tramix_highlight(handle, list);
      module._free(list);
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
      return new TextDecoder().decode(module.HEAPU8.subarray(at, at + length));
    },

    decode1252,
    fitsCp850: (text) => [...text].every((ch) => ch === '\n' || to850.has(ch)),
    encodeCp850: (text) => encodeWith(to850, text),
    decodeCp850: (bytes) => Array.from(bytes, (b) => cp850[b]).join(''),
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

// A figure file's bytes as the page's text: cut at Ctrl-Z; UTF-8 when the bytes
// are well-formed UTF-8 with some non-ASCII character, else code page 850; CR
// LF, CR and LF all end a line, NUL reads as a space, lines keep at most 255
// characters. Returns { text, utf8 }.
export function decodeFigureFile(bytes, engine) {
  let end = bytes.indexOf(0x1a);
  if (end < 0) end = bytes.length;
  let data = bytes.subarray(0, end);
  let raw = null;
  let utf8 = false;
  if (data.some((b) => b >= 0x80)) {
    try {
      const start = data[0] === 0xef && data[1] === 0xbb && data[2] === 0xbf ? 3 : 0;
      raw = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(data.subarray(start));
      utf8 = true;
    } catch {
      raw = null;
    }
  }
  if (raw === null) raw = engine.decodeCp850(data);
  const lines = raw.replace(/\0/g, ' ').split(/\r\n|\r|\n/);
  if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
  return { text: lines.map((l) => [...l].slice(0, MaxLineBytes).join('')).join('\n'), utf8 };
}

// The text as a figure file: lines ended by CR LF, in code page 850 when every
// character has a place in it, else in UTF-8.
export function encodeFigureFile(text, engine) {
  const body = text.split('\n').map((l) => l + '\r\n').join('');
  if (engine.fitsCp850(text)) return Uint8Array.from(engine.encodeCp850(body));
  return new TextEncoder().encode(body);
}

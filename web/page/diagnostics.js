// Marks on the lines the engine could not use, with their French messages. The
// engine's line diagnostics are not part of its interface yet: until they are,
// this hook reports nothing, and the page draws whatever it returns.
//
// lines: the page's lines; engine: the page's engine (engine.js). Returns a list
// of { line, from, to, message } with line counted from 0 and from/to the
// columns the mark covers.
export function lineDiagnostics(/* engine, lines */) {
  return [];
}

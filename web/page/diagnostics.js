// The session's marks as CodeMirror diagnostics: red for errors, orange for
// warnings, on the bytes at fault (or the line's end when there are none) with
// the engine's French message.
import { SeverityError, columnOf } from './engine.js';

// doc: the editor's document; marks: engine.marks().
export function lineMarks(doc, marks) {
  const found = [];
  for (const m of marks) {
    if (m.Line >= doc.lines) continue;
    const line = doc.line(m.Line + 1);
    const from = line.from + columnOf(line.text, m.Begin);
    found.push({
      from,
      to: Math.max(from, line.from + columnOf(line.text, m.End)),
      severity: m.Severity === SeverityError ? 'error' : 'warning',
      message: m.Message,
    });
  }
  return found;
}

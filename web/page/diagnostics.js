// Marks on the lines the engine had a problem with, from what it told of each
// line of the run: red for errors, orange for warnings, on the token at fault
// (or the line's end when there is none) with the engine's French message.
//
// doc: the editor's document; lineResults: engine.run()'s result. Returns the
// CodeMirror diagnostics and the count of each severity.
export function lineMarks(doc, lineResults) {
  const marks = [];
  let errors = 0, warnings = 0;
  for (const [i, d] of lineResults.entries()) {
    if (!d.severity || i >= doc.lines) continue;
    const line = doc.line(i + 1);
    const error = d.severity === 2;
    if (error) ++errors;
    else ++warnings;
    const from = Math.min(line.to, line.from + d.from);
    marks.push({
      from,
      to: Math.min(line.to, Math.max(from, line.from + d.to)),
      severity: error ? 'error' : 'warning',
      message: d.message,
    });
  }
  return { marks, errors, warnings };
}

// The count as the status line tells it; empty when all is well.
export function countText({ errors, warnings }) {
  const part = (n, one) => `${n} ${one}${n > 1 ? 's' : ''}`;
  const parts = [];
  if (errors) parts.push(part(errors, 'erreur'));
  if (warnings) parts.push(part(warnings, 'avertissement'));
  return parts.join(', ');
}

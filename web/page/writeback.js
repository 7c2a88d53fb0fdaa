// Writing a dragged point back into its line: only the numbers change, so the
// name, the spacing, the case and any other text stay as the user typed them.
// The new numbers are read from the statement that writes the point as it now
// stands (the engine's own formatting of them).

// The argument list of a statement: from its first "(" to the matching ")".
function argumentSpan(text) {
  const open = text.indexOf('(');
  if (open < 0) return null;
  const close = text.indexOf(')', open);
  return { from: open + 1, to: close < 0 ? text.length : close };
}

const wordChar = /[A-Za-z0-9_\u00C0-\u024F]/;
const numberAt = /[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/y;

// The numbers between from and to, with their places; the digits of a name such
// as A1 are part of the name.
export function numbersIn(text, from = 0, to = text.length) {
  const found = [];
  let i = from;
  while (i < to) {
    if (wordChar.test(text[i]) && !/[\d]/.test(text[i])) {
      while (i < to && wordChar.test(text[i])) ++i;
      continue;
    }
    numberAt.lastIndex = i;
    const m = numberAt.exec(text);
    if (m && m.index === i && i + m[0].length <= to && /\d/.test(m[0])) {
      found.push({ from: i, to: i + m[0].length, text: m[0] });
      i += m[0].length;
      continue;
    }
    ++i;
  }
  return found;
}

// The statement's keyword, folded as the language folds words: the word after
// "=", or the first word of a statement without a name.
function keywordOf(text) {
  const m = /^\s*(?:[^=(]*=)?\s*([^\s(=]+)/.exec(text);
  return m ? m[1].normalize('NFD').replace(/[\u0300-\u036f]/g, '').toUpperCase() : '';
}

// The line with the statement's numbers in place of its own, or null when the
// two do not match up (another keyword, such as a macro call that made the
// point, or other numbers). A line without arguments (a point placed at
// random) gets the statement's arguments after its text.
export function writeBack(line, statement) {
  const target = argumentSpan(statement);
  if (!target || keywordOf(line) !== keywordOf(statement)) return null;
  const fresh = numbersIn(statement, target.from, target.to);
  const span = argumentSpan(line);
  if (!span) {
    if (fresh.length === 0) return null;
    const body = line.replace(/\s+$/, '');
    return body + '(' + statement.slice(target.from, target.to) + ')' + line.slice(body.length);
  }
  const old = numbersIn(line, span.from, span.to);
  if (old.length !== fresh.length || old.length === 0) return null;
  let out = line;
  for (let k = old.length - 1; k >= 0; --k) out = out.slice(0, old[k].from) + fresh[k].text + out.slice(old[k].to);
  return out;
}

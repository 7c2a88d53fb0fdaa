// Bundles the page into one self-contained file: the engine module (its
// WebAssembly inside), the page's script with its code editor, the styles, the
// bundled examples and the macro file.
// Usage: node build.mjs --npm NODE_MODULES --engine tramix_engine.js --out tramix.html
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, arg, i, all) => {
  if (arg.startsWith('--')) pairs.push([arg.slice(2), all[i + 1]]);
  return pairs;
}, []));
const here = dirname(fileURLToPath(import.meta.url));
const examplesDir = join(here, '..', '..', 'examples');
const esbuild = createRequire(join(args.npm, 'x'))('esbuild');

const base64 = (path) => readFileSync(path).toString('base64');
const bundled = {
  macros: base64(join(examplesDir, 'tramix.mac')),
  examples: readdirSync(examplesDir).filter((f) => f.endsWith('.fig')).sort()
    .map((name) => ({ name, data: base64(join(examplesDir, name)) })),
};

const bundle = await esbuild.build({
  entryPoints: [join(here, 'main.js')],
  bundle: true,
  format: 'iife',
  minify: true,
  write: false,
  target: 'es2020',
  nodePaths: [args.npm],
  plugins: [{
    name: 'bundled-files',
    setup(build) {
      build.onResolve({ filter: /^tramix:bundled$/ }, (a) => ({ path: a.path, namespace: 'bundled' }));
      build.onLoad({ filter: /.*/, namespace: 'bundled' }, () => ({ contents: JSON.stringify(bundled), loader: 'json' }));
    },
  }],
});

// Inside a script element only "</script" could end it early.
const inline = (code) => code.replace(/<\/script/gi, '<\\/script');
const page = readFileSync(join(here, 'index.html'), 'utf8')
  .replace('/*STYLE*/', () => readFileSync(join(here, 'style.css'), 'utf8'))
  .replace('/*ENGINE*/', () => inline(readFileSync(args.engine, 'utf8')))
  .replace('/*PAGE*/', () => inline(bundle.outputFiles[0].text));
writeFileSync(args.out, page);

// waits_test.mjs -- no wait of the web build can be reached through a
// function pointer. The build tells Asyncify to leave indirect calls alone
// (-sASYNCIFY_IGNORE_INDIRECT, src/web/CMakeLists.txt): a function that
// calls through a pointer is not made able to suspend, so a wait reached
// that way would break the program. This reads the built .wasm (binaryen's
// wasm-dis) and fails when any function that can reach a suspending import
// by direct calls is one whose address the program takes (in its table).
// Usage: node tests/web/waits_test.mjs SITE_DIR. Exits 77 without wasm-dis.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const Skipped = 77;
// The imports that suspend the program (ASYNCIFY_IMPORTS), by their names in the page's glue.
const Suspending = ['PageAwaitKey'];

const siteDir = process.argv[2];
if (!siteDir) {
  console.error('usage: node tests/web/waits_test.mjs SITE_DIR');
  process.exit(2);
}

function binaryen(tool, args) {
  const run = spawnSync(tool, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
  if (run.error?.code === 'ENOENT') {
    console.log(`skipped: ${tool} (binaryen, installed with emscripten) is missing`);
    process.exit(Skipped);
  }
  if (run.status !== 0) throw new Error(`${tool} failed: ${run.stderr}`);
  return run.stdout;
}

// The functions in the table that can reach a suspending import by direct
// calls, in a module as wasm-dis writes it, whose glue (JavaScript) names
// each import's field: {"i":PageAwaitKey,...}.
function waitsThroughPointers(text, glue) {
  const waits = Suspending.map((name) => {
    const field = glue.match(new RegExp(`"([\\w$]+)":${name}\\b`))?.[1];
    if (!field) throw new Error(`the glue does not hand ${name} to the module`);
    const imported = text.match(new RegExp(`\\(import "[\\w$]+" "${field.replace('$', '\\$')}" \\(func \\$([\\w$.]+)`))?.[1];
    if (!imported) throw new Error(`the module does not import ${name} (as "${field}")`);
    return imported;
  });
  const callers = new Map();  // callee -> the functions that call it directly
  let current = null, functions = 0;
  for (const line of text.split('\n')) {
    const start = line.match(/^ \(func \$([\w$.]+)/);
    if (start) {
      current = start[1];
      ++functions;
      continue;
    }
    for (const call of line.matchAll(/\((?:call|return_call) \$([\w$.]+)/g)) {
      if (!callers.has(call[1])) callers.set(call[1], new Set());
      callers.get(call[1]).add(current);
    }
  }
  const table = new Set();
  for (const elem of text.matchAll(/^ \(elem [^\n]*/gm)) for (const f of elem[0].matchAll(/\$([\w$.]+)/g)) table.add(f[1]);
  if (functions === 0 || table.size === 0) throw new Error('no functions or no table read from the module');
  const reaching = new Set(waits);
  for (const queue = [...waits]; queue.length;)
    for (const caller of callers.get(queue.pop()) ?? [])
      if (!reaching.has(caller)) {
        reaching.add(caller);
        queue.push(caller);
      }
  return { functions, table: table.size, reaching: reaching.size - waits.length,
           throughPointer: [...reaching].filter((f) => table.has(f)) };
}

// Two small modules first, so that the reading itself is known to find such
// a path: a wait two calls below a function in the table, and the same
// module with that function called directly instead.
function fixture(inTable) {
  const dir = mkdtempSync(join(tmpdir(), 'biorhythm-waits-'));
  try {
    writeFileSync(join(dir, 'fixture.wat'), `(module
  (import "a" "q" (func $other))
  (import "a" "i" (func $await (param f64)))
  (table 2 2 funcref)
  (elem (i32.const 0) $other_user ${inTable ? '$reads_key' : '$other_user'})
  (func $wait_below (call $await (f64.const 1)))
  (func $reads_key (call $wait_below))
  (func $other_user (call $other))
  (func $main (export "m") (call $reads_key) (call_indirect (i32.const 0))))`);
    binaryen('wasm-as', ['-g', join(dir, 'fixture.wat'), '-o', join(dir, 'fixture.wasm')]);
    return binaryen('wasm-dis', [join(dir, 'fixture.wasm')]);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
const fixtureGlue = 'var asmLibraryArg={"q":PageOther,"i":PageAwaitKey};';

const withPointer = waitsThroughPointers(fixture(true), fixtureGlue);
const without = waitsThroughPointers(fixture(false), fixtureGlue);
if (withPointer.throughPointer.join() !== 'reads_key' || without.throughPointer.length || without.reaching !== 3)
  throw new Error(`the small modules read wrong: ${JSON.stringify([withPointer, without])}`);

const built = waitsThroughPointers(binaryen('wasm-dis', [join(siteDir, 'biorhythm.wasm')]),
                                   readFileSync(join(siteDir, 'biorhythm.js'), 'utf8'));
console.log(`${built.functions} functions, ${built.table} in the table; ${built.reaching} reach a wait`);
if (built.throughPointer.length) {
  console.log(`FAILED: a wait can be reached through a pointer to ${built.throughPointer.join(', ')}`);
  process.exit(1);
}
console.log('ok: no function whose address is taken can reach a wait');

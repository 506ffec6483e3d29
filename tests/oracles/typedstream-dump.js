// Prints what an independent typed-stream reader (the npm package node-typedstream) finds in each archive named on
// the command line, one line per file: "<file>: <value>", or "<file>: ERROR <message>".
//
// Rendering: nil; NSString("text"); NSNumber(<type>:<value>); NSData<hex>; NSArray[a, b]; NSDictionary{key: value};
// NSAttributedString("text"; start+length{key=value} per run);
// any other class as Name vVersion<superclass chain>(group; group), a group as encoding=value or
// encodings=(value, value).
//
// Three faults of the reader are worked around here: it reads little-endian doubles in big-endian order (a double
// that is not a whole number is turned back), it cannot read four-byte integers (callers avoid them), and it loses
// the name of a struct that holds no nested struct (below).
'use strict';
const fs = require('fs');
const path = require('path');
const modules = process.env.TYPEDSTREAM_MODULES;
const ts = require(path.join(modules, 'node-typedstream'));

// A third fault: the reader finds a struct's name only when a nested struct follows it, so "{_NSPoint=ff}" (inside a
// rectangle) loses its name and cannot be read. Its parse of struct encodings is replaced with a correct one.
const encodings = require(path.join(modules, 'node-typedstream', 'dist', 'encodings.js'));
const parseStructEncoding = encodings.parseStructEncoding;
encodings.parseStructEncoding = function (s) {
  if (!s.startsWith('{') || !s.endsWith('}')) return parseStructEncoding(s);
  const inner = s.substring(1, s.length - 1);
  const brace = inner.indexOf('{');
  const equals = inner.indexOf('=');
  if (equals !== -1 && (brace === -1 || equals < brace))
    return { name: inner.substring(0, equals), fieldTypeEncodings: [...encodings.splitEncodings(inner.substring(equals + 1))] };
  return { name: undefined, fieldTypeEncodings: [...encodings.splitEncodings(inner)] };
};

function fixDouble(v) {
  if (typeof v !== 'number' || Number.isInteger(v)) return v;
  const b = Buffer.alloc(8);
  b.writeDoubleBE(v);
  return b.readDoubleLE();
}

function num(v) {
  if (typeof v !== 'number') return String(v);
  if (Object.is(v, -0)) return '-0';
  return String(v);
}

function chain(c) {
  const parts = [];
  for (let k = c.superclass; k; k = k.superclass) parts.push(`${k.name} v${k.version}`);
  return parts.join(' < ');
}

function render(v, encoding) {
  if (v === undefined || v === null) return 'nil';
  if (encoding === 'd') return num(fixDouble(v));
  if (typeof v === 'number') return num(v);
  if (typeof v === 'string') return JSON.stringify(v);
  if (Buffer.isBuffer(v)) return JSON.stringify(v.toString('utf8'));
  const name = v.constructor && v.constructor.name;
  if (name === 'NSString' || name === 'NSMutableString') return `${name}(${JSON.stringify(v.string)})`;
  if (name === 'NSNumber' || name === 'NSValue') {
    const type = String(v.typeEncoding);
    return `${name}(${type}:${render(v.value, type)})`;
  }
  if (name === 'NSData' || name === 'NSMutableData') return `${name}<${Buffer.from(v.data).toString('hex')}>`;
  if (name === 'NSArray' || name === 'NSMutableArray') return `${name}[${v.elements.map((e) => render(e)).join(', ')}]`;
  if (name === 'NSDictionary' || name === 'NSMutableDictionary') {
    const entries = [];
    for (const [k, val] of v.contents.entries()) entries.push(`${render(k)}: ${render(val)}`);
    return `${name}{${entries.join(', ')}}`;
  }
  if (name === 'NSAttributedString' || name === 'NSMutableAttributedString') {
    const runs = v.runs.map((r) => {
      const attributes = Object.keys(r.attributes).map((k) => `${k}=${render(r.attributes[k])}`);
      return `${r.range[0]}+${r.range[1]}{${attributes.join(', ')}}`;
    });
    return `${name}(${JSON.stringify(v.string)}; ${runs.join(' ')})`;
  }
  if (name === 'NSDate') return `NSDate(${num(fixDouble(v.absoluteReferenceDateOffset))})`;
  if (name === 'GenericArchivedObject') {
    const groups = v.contents.map((g) => {
      if (g.encodings.length === 1) return `${g.encodings[0]}=${render(g.values[0], g.encodings[0])}`;
      return `${g.encodings.join('')}=(${g.values.map((x, i) => render(x, g.encodings[i])).join(', ')})`;
    });
    const sup = chain(v.clazz);
    return `${v.clazz.name} v${v.clazz.version}${sup ? ' < ' + sup : ''}(${groups.join('; ')})`;
  }
  if (name === 'CArray') return `[${v.elements.map((e) => render(e)).join(', ')}]`;
  if (name === 'GenericStruct') return `{${v.fields.map((e) => render(e)).join(', ')}}`;
  return `?${name}`;
}

for (const file of process.argv.slice(2)) {
  try {
    const root = ts.Unarchiver.open(fs.readFileSync(file)).decodeSingleRoot();
    console.log(`${path.basename(file)}: ${render(root, '@')}`);
  } catch (e) {
    console.log(`${path.basename(file)}: ERROR ${e && e.message}`);
  }
}

// The module's loader (tarvik.js, as Emscripten writes it) minified with
// Terser: names shortened and dead code dropped, its behaviour unchanged.
//     node minify.js IN OUT   (NODE_PATH must reach Debian's node-terser)
'use strict';
const fs = require('fs');
const { minify } = require('terser');

const [input, output] = process.argv.slice(2);
minify(fs.readFileSync(input, 'utf8'), { module: true, ecma: 2020, compress: { passes: 2 }, mangle: true })
  .then((result) => fs.writeFileSync(output, result.code))
  .catch((error) => {
    console.error(input + ': ' + error.message);
    process.exit(1);
  });

// The page's end of the host: the WebAssembly image of the module and its
// host (tarvik.js, tarvik.wasm, web/page_host.cpp) and the page's input to
// it, every piece of which is a command of the simulator's scripts.
import { encode } from './code_page.js';
import { noteCommand } from './record.js';

export let tarvik = null;  // the WebAssembly image's module object
let lastVessel = null;     // the vessel line last written into the run's script
const inputListeners = [];

export function connect(module) {
  tarvik = module;
}

// A command the host ran, as the run's script has it.
export function noteCommandLine(line) {
  noteCommand(line);
  if (line.startsWith('vessel ')) lastVessel = line;
}

// A new run: its script has not said yet where the vessel is.
export function forgetVessel() {
  lastVessel = null;
}

export function text(pointer) {
  return pointer ? tarvik.UTF8ToString(pointer) : '';
}

// The zero-ended bytes at pointer, or null for a null pointer.
export function bytesAt(pointer) {
  if (!pointer) return null;
  const heap = tarvik.HEAPU8;
  let end = pointer;
  while (heap[end] !== 0) ++end;
  return heap.slice(pointer, end);
}

export function vesselLine() {
  return text(tarvik._page_vessel_line());
}

// The world has moved since the run's script last said where the vessel
// is: it says so before the next command.
function noteVessel() {
  const line = vesselLine();
  if (line !== lastVessel) noteCommandLine(line);
}

// Calls back after every command, for what it may have changed.
export function afterInput(callback) {
  inputListeners.push(callback);
}

function inputDone() {
  for (const callback of inputListeners) callback();
}

// Runs a script command typed as text; 1 when the host took it.
export function command(line) {
  noteVessel();
  const bytes = encode(line);
  const pointer = tarvik._malloc(bytes.length + 1);
  tarvik.HEAPU8.set(bytes, pointer);
  tarvik.HEAPU8[pointer + bytes.length] = 0;
  const result = tarvik._page_command(pointer);
  tarvik._free(pointer);
  inputDone();
  return result;
}

// Confirms the input box with the module's bytes; 1 when the module took them.
export function confirmEntry(bytes) {
  noteVessel();
  const pointer = tarvik._malloc(bytes.length + 1);
  tarvik.HEAPU8.set(bytes, pointer);
  const result = tarvik._page_input(pointer, bytes.length);
  tarvik._free(pointer);
  return result;
}

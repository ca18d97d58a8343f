// The page script: the display's canvas, its frame and buttons, the input
// box, the keys and the flight controls, around the WebAssembly image of
// the module and its host (tarvik.js, tarvik.wasm).
//
// What the module draws is painted on the canvas by `surface` below and
// written down, operation by operation, in the trace format of tarvik-sim's
// `draw`. window.tarvikPage holds the run as a script (the commands the page
// ran, with the vessel's state written before each whenever the world has
// moved), what the host printed, and the last draw's trace, so that the run
// can be replayed with tarvik-sim and compared line for line.
'use strict';

(function () {
  const DisplaySize = 512;
  const VesselName = 'Lander';
  // Mouse events of a display button (the host's PANEL_MOUSE_* flags).
  const LeftDown = 0x01, RightDown = 0x02, LeftUp = 0x04, RightUp = 0x08, LeftHeld = 0x10, RightHeld = 0x20;

  const state = {
    ready: false,
    firstFrameMs: null,  // ms from the start of the page's load to its first drawn frame
    commands: [],        // the run as a script
    output: [],          // what the host printed, outside draws
    lastDraw: null,      // {lines, vessel, charSize}: the last frame's draw
    scriptErrors: [],    // errors of the page's scripts
    hostErrors: [],      // "error: ..." lines of the host
  };
  window.tarvikPage = state;

  function reportScriptError(text) {
    state.scriptErrors.push(text);
    showErrors();
  }
  window.addEventListener('error', (event) => reportScriptError(String(event.message || event.error)));
  window.addEventListener('unhandledrejection', (event) => reportScriptError(String(event.reason)));

  function showErrors() {
    const element = document.getElementById('errors');
    const all = state.scriptErrors.concat(state.hostErrors);
    element.hidden = all.length === 0;
    element.textContent = all.join('\n');
  }

  // ---- Windows-1252, the module's 8-bit text ---------------------------------

  // What each byte shows as: control bytes and the five bytes the code page
  // leaves undefined show as U+FFFD, so that a stray byte is visible.
  const shownAs = [];
  const byteOf = new Map();
  (function () {
    const decoder = new TextDecoder('windows-1252');
    for (let byte = 0; byte < 256; ++byte) {
      let text = decoder.decode(new Uint8Array([byte]));
      if (byte < 0x20 || byte === 0x7f || (byte >= 0x80 && byte < 0xa0 && text.charCodeAt(0) < 0xa0)) text = '\ufffd';
      shownAs.push(text);
      if (text !== '\ufffd') byteOf.set(text, byte);
    }
  })();

  function decode(bytes) {
    let text = '';
    for (const byte of bytes) text += shownAs[byte];
    return text;
  }

  // Typed text as the module's bytes; a character the code page has no byte
  // for is dropped.
  function encode(text) {
    const bytes = [];
    for (const character of text) {
      const byte = byteOf.get(character);
      if (byte !== undefined) bytes.push(byte);
    }
    return new Uint8Array(bytes);
  }

  // ---- The trace format ----------------------------------------------------------

  function escapeBytes(bytes) {
    let text = '';
    for (const byte of bytes) {
      if (byte === 0x22 || byte === 0x5c) text += '\\' + String.fromCharCode(byte);
      else if (byte >= 0x20 && byte <= 0x7e) text += String.fromCharCode(byte);
      else text += '\\x' + byte.toString(16).toUpperCase().padStart(2, '0');
    }
    return text;
  }

  function hex(colour) {
    return '0x' + (colour >>> 0).toString(16).toUpperCase().padStart(8, '0');
  }

  function css(colour) {
    return 'rgb(' + (colour & 0xff) + ',' + ((colour >>> 8) & 0xff) + ',' + ((colour >>> 16) & 0xff) + ')';
  }

  // ---- The surface: the module's drawing on the canvas ----------------------------

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');

  // The free face drawn for a face the module names, as the simulator's
  // raster surface maps them.
  function familyFor(face, proportional) {
    const lower = face.toLowerCase();
    if (lower === 'arial' || lower === 'helvetica' || lower === 'sans') return 'Liberation Sans';
    if (lower === 'courier new' || lower === 'courier' || lower === 'fixed' || lower === 'monospace') {
      return 'Liberation Mono';
    }
    if (lower === 'times new roman' || lower === 'times' || lower === 'serif') return 'serif';
    if (lower === '') return proportional ? 'Liberation Sans' : 'Liberation Mono';
    return face;
  }

  const StyleBold = 1, StyleItalic = 2, StyleUnderline = 4;
  const faces = new Map();

  // A face at a line height (ascent plus descent, in pixels) and its metrics.
  function faceOf(family, style, lineHeight) {
    const key = family + '|' + style + '|' + lineHeight;
    let face = faces.get(key);
    if (face) return face;
    const prefix = (style & StyleItalic ? 'italic ' : '') + (style & StyleBold ? 'bold ' : '');
    const quoted = '"' + family.replace(/"/g, '') + '", sans-serif';
    context.font = prefix + '100px ' + quoted;
    const probe = context.measureText('Hg');
    const perEm = (probe.fontBoundingBoxAscent + probe.fontBoundingBoxDescent) / 100 || 1;
    const em = lineHeight / perEm;
    face = {
      font: prefix + em + 'px ' + quoted,
      lineHeight: lineHeight,
      ascent: probe.fontBoundingBoxAscent / 100 * em,
      descent: probe.fontBoundingBoxDescent / 100 * em,
      underline: (style & StyleUnderline) !== 0,
    };
    context.font = face.font;
    face.charWidth = context.measureText('x').width;
    faces.set(key, face);
    return face;
  }

  const DefaultPenColour = 0x00a0ffa0;
  const DefaultTextColour = 0x00ffffff;

  const surface = {
    lines: null,  // the trace of the draw in progress

    // Hands the surface over as the host does for every draw.
    begin() {
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.fillStyle = '#000000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.lineCap = 'square';
      context.lineJoin = 'miter';
      this.fontState = null;
      this.penState = null;
      this.brushState = null;
      this.alignH = 0;
      this.alignV = 0;
      this.colour = DefaultTextColour;
      this.x = 0;
      this.y = 0;
      this.lines = [];
      this.lastCharSize = null;
    },
    trace(line) {
      if (this.lines) this.lines.push(line);
    },
    hostLineHeight() {
      return Math.max(8, Math.floor(canvas.height / 24));
    },
    currentFace() {
      const font = this.fontState;
      if (!font) return faceOf('Liberation Mono', 0, this.hostLineHeight());
      let lineHeight = Math.abs(font.height);
      if (lineHeight === 0) lineHeight = this.hostLineHeight();
      return faceOf(familyFor(font.face, font.proportional), font.style, Math.min(lineHeight, 4096));
    },
    // The pen in force, or null when it draws nothing.
    penInForce() {
      const pen = this.penState;
      if (!pen) return { width: 1, colour: DefaultPenColour, dashed: false };
      if (pen.style === 0) return null;
      return { width: Math.max(1, Math.min(pen.width, 1000)), colour: pen.colour, dashed: pen.style === 2 };
    },
    stroke() {
      const pen = this.penInForce();
      if (!pen) return;
      context.lineWidth = pen.width;
      context.setLineDash(pen.dashed ? [4 * pen.width, 2 * pen.width] : []);
      context.strokeStyle = css(pen.colour);
      context.stroke();
    },
    fill() {
      if (!this.brushState) return;
      context.fillStyle = css(this.brushState.colour);
      context.fill('evenodd');
    },
    // Lines run between pixel centres: half a pixel in for odd widths.
    lineOffset() {
      const pen = this.penInForce();
      return !pen || pen.width % 2 ? 0.5 : 0;
    },
    outlineInset() {
      const pen = this.penInForce();
      return pen ? pen.width / 2 : 0;
    },
    segment(x0, y0, x1, y1) {
      const offset = this.lineOffset();
      context.beginPath();
      context.moveTo(x0 + offset, y0 + offset);
      context.lineTo(x1 + offset, y1 + offset);
      this.stroke();
    },

    font(name, height, proportional, face, style) {
      this.trace('font ' + name);
      this.fontState = name === '0' ? null : { height, proportional, face, style };
    },
    pen(name, style, width, colour) {
      this.trace('pen ' + name);
      this.penState = name === '0' ? null : { style, width, colour };
    },
    brush(name, colour) {
      this.trace('brush ' + name);
      this.brushState = name === '0' ? null : { colour };
    },
    align(horizontal, vertical) {
      this.trace('align ' + horizontal + ' ' + vertical);
      this.alignH = horizontal;
      this.alignV = vertical;
    },
    textColour(colour) {
      this.trace('color ' + hex(colour));
      this.colour = colour;
    },
    // Low 16 bits: the current font's line height; high 16: its width of x.
    charSize() {
      this.trace('charsize');
      const face = this.currentFace();
      const value = ((Math.round(face.charWidth) & 0xffff) << 16 | (face.lineHeight & 0xffff)) >>> 0;
      this.lastCharSize = value;
      return value;
    },
    text(x, y, bytes, length) {
      this.trace('text ' + x + ' ' + y + ' ' + length + ' ' + (bytes === null ? 'null' : '"' + escapeBytes(bytes) + '"'));
      if (bytes === null || bytes.length === 0) return;
      const face = this.currentFace();
      const shown = decode(bytes);
      context.font = face.font;
      const width = context.measureText(shown).width;
      let left = x;
      if (this.alignH === 1) left = x - width / 2;
      else if (this.alignH === 2) left = x - width;
      let baseline = y + face.ascent;
      if (this.alignV === 1) baseline = y;
      else if (this.alignV === 2) baseline = y - face.descent;
      left = Math.round(left);
      baseline = Math.round(baseline);
      context.textAlign = 'left';
      context.textBaseline = 'alphabetic';
      context.fillStyle = css(this.colour);
      context.fillText(shown, left, baseline);
      if (face.underline) {
        const thickness = Math.max(1, Math.round(face.lineHeight / 16));
        context.fillRect(left, baseline + thickness, width, thickness);
      }
    },
    moveTo(x, y) {
      this.trace('moveto ' + x + ' ' + y);
      this.x = x;
      this.y = y;
    },
    lineTo(x, y) {
      this.trace('lineto ' + x + ' ' + y);
      this.segment(this.x, this.y, x, y);
      this.x = x;
      this.y = y;
    },
    line(x0, y0, x1, y1) {
      this.trace('line ' + x0 + ' ' + y0 + ' ' + x1 + ' ' + y1);
      this.segment(x0, y0, x1, y1);
      this.x = x1;
      this.y = y1;
    },
    // Rectangles and ellipses keep their ink inside the box's pixels.
    rectangle(x0, y0, x1, y1) {
      this.trace('rect ' + x0 + ' ' + y0 + ' ' + x1 + ' ' + y1);
      const left = Math.min(x0, x1), right = Math.max(x0, x1), top = Math.min(y0, y1), bottom = Math.max(y0, y1);
      if (left === right || top === bottom) return;
      const inset = this.outlineInset();
      context.beginPath();
      context.rect(left + inset, top + inset, Math.max(0, right - left - 2 * inset), Math.max(0, bottom - top - 2 * inset));
      this.fill();
      this.stroke();
    },
    ellipse(x0, y0, x1, y1) {
      this.trace('ellipse ' + x0 + ' ' + y0 + ' ' + x1 + ' ' + y1);
      const left = Math.min(x0, x1), right = Math.max(x0, x1), top = Math.min(y0, y1), bottom = Math.max(y0, y1);
      if (left === right || top === bottom) return;
      const inset = this.outlineInset();
      const rx = Math.max(0, (right - left) / 2 - inset), ry = Math.max(0, (bottom - top) / 2 - inset);
      if (rx <= 0 || ry <= 0) return;
      context.beginPath();
      context.ellipse((left + right) / 2, (top + bottom) / 2, rx, ry, 0, 0, 2 * Math.PI);
      this.fill();
      this.stroke();
    },
    polygon(xy, count) {
      let line = 'polygon ' + count;
      if (xy) for (let i = 0; i < 2 * count; ++i) line += ' ' + xy[i];
      this.trace(line);
      if (!xy || count < 2) return;
      const offset = this.lineOffset();
      context.beginPath();
      for (let i = 0; i < count; ++i) context.lineTo(xy[2 * i] + offset, xy[2 * i + 1] + offset);
      context.closePath();
      this.fill();
      this.stroke();
    },
  };

  // ---- The page's end of the host -------------------------------------------------

  let tarvik = null;  // the WebAssembly image's module object
  let lastVessel = null;  // the vessel keys last written into the run's script

  const page = {
    surface: surface,
    hostLine(line) {
      if (surface.lines) surface.lines.push(line);
      else state.output.push(line);
      if (line.startsWith('error: ')) {
        state.hostErrors.push(line);
        showErrors();
      }
    },
    commandLine(line) {
      state.commands.push(line);
      if (line.startsWith('vessel ' + VesselName + ' ')) lastVessel = line;
    },
  };

  function text(pointer) {
    return pointer ? tarvik.UTF8ToString(pointer) : '';
  }

  function bytesAt(pointer) {
    if (!pointer) return null;
    const heap = tarvik.HEAPU8;
    let end = pointer;
    while (heap[end] !== 0) ++end;
    return heap.slice(pointer, end);
  }

  // The world has moved since the run's script last said where the vessel
  // is: it says so before the next command.
  function noteVessel() {
    const line = 'vessel ' + VesselName + ' ' + text(tarvik._page_vessel_keys());
    if (line !== lastVessel) page.commandLine(line);
  }

  function command(line) {
    noteVessel();
    const pointer = tarvik._malloc(line.length + 1);
    tarvik.HEAPU8.set(encode(line), pointer);
    tarvik.HEAPU8[pointer + line.length] = 0;
    const result = tarvik._page_command(pointer);
    tarvik._free(pointer);
    afterInput();
    return result;
  }

  function confirmEntry(bytes) {
    noteVessel();
    const pointer = tarvik._malloc(bytes.length + 1);
    tarvik.HEAPU8.set(bytes, pointer);
    const result = tarvik._page_input(pointer, bytes.length);
    tarvik._free(pointer);
    return result;
  }

  // ---- The frame, its buttons and the input box ----------------------------------

  const frame = document.getElementById('frame');
  const buttons = [];
  let layout = null;
  let pressedButton = -1, heldEvent = 0;

  function buildFrame() {
    const values = tarvik.HEAP32.slice(tarvik._page_frame() >> 2, (tarvik._page_frame() >> 2) + 33);
    layout = {
      width: values[0], height: values[1], screenX: values[2], screenY: values[3], screenWidth: values[4],
      screenHeight: values[5], buttonWidth: values[6], buttonHeight: values[7], labelHeight: values[8],
    };
    frame.style.width = layout.width + 'px';
    frame.style.height = layout.height + 'px';
    canvas.width = layout.screenWidth;
    canvas.height = layout.screenHeight;
    canvas.style.left = layout.screenX + 'px';
    canvas.style.top = layout.screenY + 'px';
    const bezel = document.getElementById('bezel');
    const rim = Math.max(2, Math.floor(layout.screenY / 3));
    bezel.style.left = (layout.screenX - rim) + 'px';
    bezel.style.top = (layout.screenY - rim) + 'px';
    bezel.style.width = (layout.screenWidth + 2 * rim) + 'px';
    bezel.style.height = (layout.screenHeight + 2 * rim) + 'px';
    const labelFace = faceOf('Liberation Sans', StyleBold, layout.labelHeight);
    for (let number = 0; number < 12; ++number) {
      let button = buttons[number];
      if (!button) {
        button = document.createElement('button');
        button.type = 'button';
        button.className = 'mfd-button';
        button.dataset.button = String(number);
        button.addEventListener('pointerdown', (event) => buttonDown(number, event));
        button.addEventListener('pointerup', (event) => buttonUp(event));
        button.addEventListener('pointercancel', (event) => buttonUp(event));
        button.addEventListener('contextmenu', (event) => event.preventDefault());
        frame.appendChild(button);
        buttons[number] = button;
      }
      button.style.left = values[9 + 2 * number] + 'px';
      button.style.top = values[10 + 2 * number] + 'px';
      button.style.width = layout.buttonWidth + 'px';
      button.style.height = layout.buttonHeight + 'px';
      button.style.font = labelFace.font;
    }
    const box = document.getElementById('box');
    box.style.left = (layout.screenX + Math.floor(layout.screenWidth / 16)) + 'px';
    box.style.width = (layout.screenWidth - 2 * Math.floor(layout.screenWidth / 16)) + 'px';
  }

  function buttonDown(number, event) {
    event.preventDefault();
    const flag = event.button === 0 ? LeftDown : event.button === 2 ? RightDown : 0;
    if (flag === 0) return;
    // A held button keeps the pointer: its release comes back to it.
    event.currentTarget.setPointerCapture(event.pointerId);
    pressedButton = number;
    heldEvent = flag === LeftDown ? LeftHeld : RightHeld;
    buttons[number].classList.add('held');
    command('button ' + number + ' ' + flag);
  }

  function buttonUp(event) {
    if (pressedButton < 0) return;
    const number = pressedButton;
    const flag = heldEvent === LeftHeld ? LeftUp : RightUp;
    pressedButton = -1;
    heldEvent = 0;
    buttons[number].classList.remove('held');
    if (event.type === 'pointerup') command('button ' + number + ' ' + flag);
  }

  function showLabels() {
    for (let number = 0; number < 12; ++number) {
      const bytes = bytesAt(tarvik._page_label(number));
      const label = bytes ? decode(bytes) : '';
      if (buttons[number].textContent !== label) buttons[number].textContent = label;
    }
  }

  const box = document.getElementById('box');
  const boxTitle = document.getElementById('box-title');
  const boxText = document.getElementById('box-text');
  const boxHint = document.getElementById('box-hint');
  let boxSerial = 0;

  // The form follows the host's box: a new opening starts empty and takes
  // the focus, a closed box hides it.
  function followBox() {
    const serial = tarvik._page_box_serial();
    if (serial === boxSerial) return;
    boxSerial = serial;
    if (serial === 0) {
      box.hidden = true;
      if (document.activeElement === boxText) boxText.blur();
      return;
    }
    boxTitle.textContent = decode(bytesAt(tarvik._page_box_title()) || []);
    boxText.value = '';
    refused(false);
    box.hidden = false;
    box.style.top = (layout.screenY + Math.max(0, Math.floor((layout.screenHeight - box.offsetHeight) / 2))) + 'px';
    boxText.focus();
  }

  function refused(yes) {
    boxHint.classList.toggle('refused', yes);
    boxHint.textContent = yes ? 'Not taken: mend the entry, or Esc' : 'Enter: confirm \u00a0 Esc: cancel';
  }

  box.addEventListener('submit', (event) => {
    event.preventDefault();
    confirmEntry(encode(boxText.value));
    const stillOpen = tarvik._page_box_serial() !== 0;
    followBox();
    if (stillOpen) refused(true);
  });
  boxText.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      command('cancel');
    }
  });
  boxText.addEventListener('input', () => refused(false));

  function afterInput() {
    followBox();
    showLabels();
    showControls();
  }

  // ---- Keys ------------------------------------------------------------------------

  // The host key the press hands to the mode, as the host side maps it; 0 when it is the pilot's.
  function modeKey(event) {
    const named = /^(?:Key|Digit)([A-Z0-9])$/.exec(event.code);
    return named ? tarvik._page_mode_key(named[1].charCodeAt(0), event.shiftKey ? 1 : 0) : 0;
  }

  const flightKeys = {
    KeyW: () => tarvik._page_add_thrust(0, 0, 1), ArrowUp: () => tarvik._page_add_thrust(0, 0, 1),
    KeyS: () => tarvik._page_add_thrust(0, 0, -1), ArrowDown: () => tarvik._page_add_thrust(0, 0, -1),
    KeyI: () => tarvik._page_add_thrust(1, 0, 0), Numpad8: () => tarvik._page_add_thrust(1, 0, 0),
    KeyK: () => tarvik._page_add_thrust(-1, 0, 0), Numpad2: () => tarvik._page_add_thrust(-1, 0, 0),
    KeyJ: () => tarvik._page_add_thrust(0, -1, 0), Numpad4: () => tarvik._page_add_thrust(0, -1, 0),
    KeyL: () => tarvik._page_add_thrust(0, 1, 0), Numpad6: () => tarvik._page_add_thrust(0, 1, 0),
    KeyX: () => tarvik._page_no_side_thrust(), Numpad5: () => tarvik._page_no_side_thrust(),
    KeyH: () => tarvik._page_hover(),
    KeyA: () => tarvik._page_set_autopilot(tarvik._page_autopilot() ? 0 : 1),
    KeyP: () => tarvik._page_set_paused(tarvik._page_paused() ? 0 : 1),
    Space: () => tarvik._page_set_paused(tarvik._page_paused() ? 0 : 1),
  };

  document.addEventListener('keydown', (event) => {
    if (!state.ready || event.target === boxText || event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.target instanceof HTMLButtonElement && (event.code === 'Space' || event.code === 'Enter')) return;
    const hostKey = modeKey(event);
    if (hostKey !== 0) {
      // The key's own character must not land in a box it opens.
      event.preventDefault();
      if (!event.repeat) command('key ' + hostKey);
      return;
    }
    const action = flightKeys[event.code];
    if (action) {
      event.preventDefault();
      action();
      showControls();
    }
  });

  // ---- Controls and status -----------------------------------------------------------

  const pauseButton = document.getElementById('pause');
  const autopilotButton = document.getElementById('autopilot');
  const statusLine = document.getElementById('status');
  const thrustLine = document.getElementById('thrust');

  pauseButton.addEventListener('click', () => {
    tarvik._page_set_paused(tarvik._page_paused() ? 0 : 1);
    showControls();
  });
  autopilotButton.addEventListener('click', () => {
    tarvik._page_set_autopilot(tarvik._page_autopilot() ? 0 : 1);
    showControls();
  });
  document.getElementById('restart').addEventListener('click', () => begin());

  function showControls() {
    pauseButton.textContent = tarvik._page_paused() ? 'Resume' : 'Pause';
    autopilotButton.textContent = tarvik._page_autopilot() ? 'Autopilot off' : 'Autopilot on';
  }

  function showStatus() {
    statusLine.textContent = text(tarvik._page_status());
    statusLine.classList.toggle('alert', tarvik._page_autopilot() !== 0 || tarvik._page_paused() !== 0);
    thrustLine.textContent = text(tarvik._page_thrust_line());
  }

  // ---- The run ---------------------------------------------------------------------------

  function begin() {
    if (state.ready) tarvik._page_end();
    state.commands = [];
    state.output = [];
    state.lastDraw = null;
    lastVessel = null;
    boxSerial = -1;
    if (!tarvik._page_begin(DisplaySize)) reportScriptError('the host could not start the display');
    buildFrame();
    afterInput();
  }

  function drawFrame() {
    surface.begin();
    const result = tarvik._page_draw();
    const lines = surface.lines;
    surface.lines = null;
    if (result < 0) return;
    state.lastDraw = {
      lines: lines,
      result: result,
      vessel: 'vessel ' + VesselName + ' ' + text(tarvik._page_vessel_keys()),
      charSize: surface.lastCharSize,
    };
    if (state.firstFrameMs === null) state.firstFrameMs = performance.now();
  }

  let lastTime = null;
  function tick(now) {
    const seconds = lastTime === null ? 0 : (now - lastTime) / 1000;
    lastTime = now;
    if (pressedButton >= 0 && heldEvent !== 0) command('button ' + pressedButton + ' ' + heldEvent);
    tarvik._page_advance(seconds);
    drawFrame();
    showLabels();
    followBox();
    showStatus();
    requestAnimationFrame(tick);
  }

  Promise.all([
    document.fonts.load('16px "Liberation Sans"'),
    document.fonts.load('bold 16px "Liberation Sans"'),
    document.fonts.load('16px "Liberation Mono"'),
    document.fonts.load('bold 16px "Liberation Mono"'),
  ]).then(() => createTarvik({ page: page, print: (line) => console.log(line), printErr: (line) => console.warn(line) }))
    .then((module) => {
      tarvik = module;
      begin();
      state.ready = true;
      drawFrame();
      requestAnimationFrame(tick);
    });
})();

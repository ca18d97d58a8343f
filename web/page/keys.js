// The keyboard: the display's keys go to the module as the host's keys,
// the flight keys to the vessel's controls.
import { showControls, toggleAutopilot, togglePause } from './controls.js';
import { command, tarvik } from './host.js';
import { boxText } from './input_box.js';
import { record } from './record.js';

// The host key the press hands to the mode, as the host side maps it; 0 when it is the pilot's.
function modeKey(event) {
  const named = /^(?:Key|Digit)([A-Z0-9])$/.exec(event.code);
  return named ? tarvik._page_mode_key(named[1].charCodeAt(0), event.shiftKey ? 1 : 0) : 0;
}

const thrust = (forward, right, up) => () => tarvik._page_add_thrust(forward, right, up);
const flightKeys = {
  KeyW: thrust(0, 0, 1), ArrowUp: thrust(0, 0, 1),
  KeyS: thrust(0, 0, -1), ArrowDown: thrust(0, 0, -1),
  KeyI: thrust(1, 0, 0), Numpad8: thrust(1, 0, 0),
  KeyK: thrust(-1, 0, 0), Numpad2: thrust(-1, 0, 0),
  KeyJ: thrust(0, -1, 0), Numpad4: thrust(0, -1, 0),
  KeyL: thrust(0, 1, 0), Numpad6: thrust(0, 1, 0),
  KeyX: () => tarvik._page_no_side_thrust(), Numpad5: () => tarvik._page_no_side_thrust(),
  KeyH: () => tarvik._page_hover(),
  KeyA: toggleAutopilot,
  KeyP: togglePause,
  Space: togglePause,
};

document.addEventListener('keydown', (event) => {
  if (!record.ready || event.target === boxText || event.ctrlKey || event.altKey || event.metaKey) return;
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

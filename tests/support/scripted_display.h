// scripted_display.h -- a display for unit tests: keys come from a script,
// the clock is virtual, and every wait and text is recorded; a printer that cannot
// take a byte at once has timed out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.h"
#include "platform/display.h"

namespace scripted {

struct Wait {
  WaitKind Kind;
  int Ms;
  int64_t At;  // the virtual clock when the wait began
};

struct Text {
  TextKind Kind;
  int Page;
  std::string Utf8;
};

// Forgets keys, waits and the clock; the display exists again.
void Reset();
// Whether DisplayOpen finds a display.
void SetHasDisplay(bool has);
// Queues keys: bytes as the headless runner reads them ('\n' and '\r' are
// Enter, 0x7F is Backspace); KeyClosed follows when they run out.
void TypeKeys(const std::string& keys);
// Queues one key code as the display posts it (KeyClosed: a close).
void PressKey(int key);
// Queues a key that the next timed waits receive before their deadline
// (a key pressed during a Delay); the clock does not move for it.
void PressKeyDuringWait(int key);
void TypeKeysDuringWait(const std::string& keys);
// Only the waits of a Delay this long take the keys queued for waits.
void WaitKeysOnlyDuring(int pauseMs);
// Called as the display closes (Halt), before the process exits.
void OnClose(void (*hook)());
// Keys still queued.
std::size_t KeysLeft();
const std::vector<Wait>& Waits();
int64_t Now();
int PageChanges();
int ClosedWith();     // exit code given to DisplayClose, or -1
int WritableWaits();  // waits on a printer's descriptor (each returns at once)
// The program's text as it reached DisplayText, in order.
const std::vector<Text>& Texts();

}  // namespace scripted

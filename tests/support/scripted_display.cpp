// scripted_display.cpp -- the display seam for unit tests (see the header).
#include "support/scripted_display.h"

#include <poll.h>

#include <deque>

namespace {
std::deque<int> keys;
std::deque<int> waitKeys;  // delivered by timed waits
std::vector<scripted::Wait> waits;
std::vector<scripted::Text> texts;
int64_t clockMs = 0;
bool hasDisplay = true;
int pageChanges = 0;
int closedWith = -1;
int writableWaits = 0;
}  // namespace

namespace scripted {

void Reset() {
  keys.clear();
  waitKeys.clear();
  waits.clear();
  texts.clear();
  clockMs = 0;
  hasDisplay = true;
  pageChanges = 0;
  closedWith = -1;
  writableWaits = 0;
}

void SetHasDisplay(bool has) { hasDisplay = has; }

namespace {
void QueueText(std::deque<int>& queue, const std::string& text) {
  for (unsigned char c : text) {
    if (c == '\n' || c == '\r') queue.push_back(KeyEnter);
    else if (c == 0x7F) queue.push_back(KeyBackspace);
    else queue.push_back(c);
  }
}
}  // namespace

void TypeKeys(const std::string& text) { QueueText(keys, text); }
void PressKey(int key) { keys.push_back(key); }
void TypeKeysDuringWait(const std::string& text) { QueueText(waitKeys, text); }
void PressKeyDuringWait(int key) { waitKeys.push_back(key); }
std::size_t KeysLeft() { return keys.size(); }
const std::vector<Wait>& Waits() { return waits; }
int64_t Now() { return clockMs; }
int PageChanges() { return pageChanges; }
int ClosedWith() { return closedWith; }
int WritableWaits() { return writableWaits; }
const std::vector<Text>& Texts() { return texts; }

}  // namespace scripted

ProgramOptions DisplayParseArguments(int, char**) { return {}; }
bool DisplayOpen() { return hasDisplay; }
void DisplayPageChanged() { ++pageChanges; }
void DisplayWaitBegins(WaitKind kind, int ms) { waits.push_back({kind, ms, clockMs}); }

int DisplayNextKey(int64_t deadlineMs) {
  if (deadlineMs >= 0) {
    if (!waitKeys.empty()) {
      int key = waitKeys.front();
      waitKeys.pop_front();
      return key;
    }
    // Other keys are typed only when a line is wanted, so a timed wait runs out.
    if (deadlineMs > clockMs) clockMs = deadlineMs;
    return KeyNone;
  }
  if (keys.empty()) return KeyClosed;
  int key = keys.front();
  keys.pop_front();
  return key;
}

// The test display never waits: a device that cannot take a byte at once has
// run out of time, so a stalled device fails a unit test's job instantly.
bool DisplayWaitWritable(int fd, int) {
  ++writableWaits;
  pollfd device{fd, POLLOUT, 0};
  return poll(&device, 1, 0) > 0;
}

void DisplayText(TextKind kind, int page, const std::string& utf8) { texts.push_back({kind, page, utf8}); }
int64_t DisplayNowMs() { return clockMs; }
void DisplayClose(int exitCode) { closedWith = exitCode; }

// scripted_display.cpp -- the display seam for unit tests (see the header).
#include "support/scripted_display.h"

#include "platform/command_line.h"

#include <poll.h>

#include <deque>

#include "console/key_queue.h"

namespace {
std::deque<int> keys;
std::deque<int> waitKeys;  // delivered by timed waits
std::vector<scripted::Wait> waits;
std::vector<scripted::Text> texts;
int64_t clockUs = 0;
bool hasDisplay = true;
int pageChanges = 0;
int closedWith = -1;
int writableWaits = 0;
int waitKeysPause = -1;  // the Delay's length whose waits take waitKeys; -1: any
int currentDelayMs = -1;
void (*closeHook)() = nullptr;
}  // namespace

namespace scripted {

void Reset() {
  keys.clear();
  waitKeys.clear();
  waits.clear();
  texts.clear();
  clockUs = 0;
  hasDisplay = true;
  pageChanges = 0;
  closedWith = -1;
  writableWaits = 0;
  waitKeysPause = currentDelayMs = -1;
  closeHook = nullptr;
}

void WaitKeysOnlyDuring(int pauseMs) { waitKeysPause = pauseMs; }
void OnClose(void (*hook)()) { closeHook = hook; }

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
int64_t Now() { return clockUs / 1000; }
int PageChanges() { return pageChanges; }
int ClosedWith() { return closedWith; }
int WritableWaits() { return writableWaits; }
const std::vector<Text>& Texts() { return texts; }

}  // namespace scripted

const char* const DisplayProgramName = "biorhythm-test";  // its options: no_options.cpp
bool DisplayOpen() { return hasDisplay; }
void DisplayPageChanged() { ++pageChanges; }
void DisplayWaitBegins(WaitKind kind, int ms) {
  waits.push_back({kind, ms, clockUs / 1000});
  currentDelayMs = kind == WaitKind::Delay ? ms : -1;
}

namespace {

// The next scripted key, posted; a close when the script ran out.
void PostFrom(std::deque<int>& queue) {
  if (queue.empty()) return PostClose();
  int key = queue.front();
  queue.pop_front();
  if (key == KeyClosed) PostClose();
  else PostKey(key);
}

// The test display never waits for a printer: a device that cannot take a
// byte at once has run out of time, so a stalled device fails a unit test's
// job instantly.
WaitEnd WaitWritableNow(int fd) {
  ++writableWaits;
  pollfd device{fd, POLLOUT, 0};
  return poll(&device, 1, 0) > 0 ? WaitEnd::Writable : WaitEnd::Deadline;
}

}  // namespace

// A printer's wait is one look, no key during it (WaitWritableNow): a unit test never waits on a stalled device.
WaitEnd DisplayWait(int64_t untilUs, int writableFd) {
  if (writableFd >= 0) return WaitWritableNow(writableFd);
  if (untilUs >= 0) {
    if (!waitKeys.empty() && (waitKeysPause < 0 || waitKeysPause == currentDelayMs)) {
      PostFrom(waitKeys);
      return WaitEnd::Posted;
    }
    // Other keys are typed only when a line is wanted, so a timed wait runs out.
    if (untilUs > clockUs) clockUs = untilUs;
    return WaitEnd::Deadline;
  }
  PostFrom(keys);
  return WaitEnd::Posted;
}

void DisplayText(TextKind kind, int page, const std::string& utf8) { texts.push_back({kind, page, utf8}); }
int64_t DisplayNowUs() { return clockUs; }
void DisplayClose(int exitCode) {
  closedWith = exitCode;
  if (closeHook) closeHook();
}

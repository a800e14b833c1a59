// display_probe.h -- whether the display servers the environment names
// answer at all, each asked once with a time limit before SDL connects: SDL's
// own connections wait for ever on a server that accepts and never answers,
// and its Wayland driver dies on one that hangs up. Read only by
// desktop_session.cpp.
#pragma once

enum class ServerAnswer {
  NoServer,  // no socket to connect to, or no way to name one
  Answered,  // it spoke its protocol back
  Broken,    // it took the connection, then hung up, answered junk or kept silent
  NotAsked,  // a server this probe does not reach (X over the network)
};

struct CompositorAnswer {
  ServerAnswer Answer = ServerAnswer::NoServer;
  bool HasSeat = false;  // it offered a wl_seat (keyboard and pointer); only when it answered
};

// The compositor of WAYLAND_DISPLAY (an absolute socket path, or a name in
// XDG_RUNTIME_DIR; "wayland-0" when unset): one registry round trip within
// timeoutMs. Silent on standard error: with XDG_RUNTIME_DIR unset and a
// relative name there is simply no server.
CompositorAnswer AskCompositor(int timeoutMs);

// The X server of DISPLAY when it is local (":N", "unix:N", ".S" allowed):
// the start of the X11 connection set-up, whose first reply (success,
// failure or a request to authenticate) shows that a server answers.
ServerAnswer AskXServer(int timeoutMs);

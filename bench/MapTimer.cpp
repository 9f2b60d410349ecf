// Starts a program and prints how many milliseconds pass until its first
// top-level window is mapped, as the X server reports it; then ends it.
//   map_timer PROGRAM [ARGS...]
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: map_timer PROGRAM [ARGS...]\n");
    return 2;
  }
  Display *display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "map_timer: no X display\n");
    return 2;
  }
  // Top-level windows are children of the root: their maps come as
  // MapNotify events of its substructure.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display) &&
        !event.xmap.override_redirect)
      break;
  }
  const auto mapped = std::chrono::steady_clock::now();
  std::printf("%.1f\n", std::chrono::duration<double, std::milli>(mapped - start).count());
  std::fflush(stdout);
  usleep(300 * 1000); // let it finish painting before it ends
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  XCloseDisplay(display);
  return 0;
}

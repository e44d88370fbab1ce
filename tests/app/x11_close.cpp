// Finds the top-level window with a given title on the X display, prints its
// client size (once it is the size given, when one is) and sends it the
// close request a window manager would send. With --enter TITLE it presses
// Enter in that window instead (the start-up dialog's OK); with --icon TITLE
// it prints the size of the window's icon (0x0 without one).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string title_of(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False), net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success && data) {
    out.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
  }
  return out;
}

Window find(Display* d, Window w, const std::string& title) {
  if (title_of(d, w) == title) return w;
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = find(d, kids[i], title);
  if (kids) XFree(kids);
  return found;
}

Window wait_for(Display* d, const char* title) {
  Window w = 0;
  for (int i = 0; i < 200 && !w; ++i) {
    w = find(d, DefaultRootWindow(d), title);
    if (!w) usleep(50000);
  }
  if (!w) std::fprintf(stderr, "no window titled %s\n", title);
  return w;
}

int press_enter(Display* d, Window w) {
  usleep(300000);  // the dialog's first frames
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XEvent e{};
  e.xkey.display = d;
  e.xkey.window = w;
  e.xkey.root = DefaultRootWindow(d);
  e.xkey.same_screen = True;
  e.xkey.time = CurrentTime;
  e.xkey.keycode = XKeysymToKeycode(d, XK_Return);
  for (int type : {KeyPress, KeyRelease}) {
    e.xkey.type = type;
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }
  XFlush(d);
  XCloseDisplay(d);
  return 0;
}

int print_icon(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long n = 0, after;
  unsigned char* data = nullptr;
  long width = 0, height = 0;
  // _NET_WM_ICON: width, height, then the pixels, as 32-bit items.
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL, &type, &format, &n,
                         &after, &data) == Success && data && n == 2) {
    width = reinterpret_cast<long*>(data)[0], height = reinterpret_cast<long*>(data)[1];
  }
  if (data) XFree(data);
  std::printf("%ldx%ld\n", width, height);
  XCloseDisplay(d);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 3;
  const bool enter = std::strcmp(argv[1], "--enter") == 0, icon = std::strcmp(argv[1], "--icon") == 0;
  if ((enter || icon) && argc < 3) return 2;
  Window w = wait_for(d, enter || icon ? argv[2] : argv[1]);
  if (!w) return 4;
  if (enter) return press_enter(d, w);
  if (icon) return print_icon(d, w);
  // With a size given, the window may take a few frames to reach it (a
  // small window is sized after the start, full screen comes in the third frame).
  XWindowAttributes a;
  XGetWindowAttributes(d, w, &a);
  for (int i = 0; argc > 2 && i < 200 && std::to_string(a.width) + "x" + std::to_string(a.height) != argv[2]; ++i) {
    usleep(25000);
    XGetWindowAttributes(d, w, &a);
  }
  std::printf("%dx%d\n", a.width, a.height);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  return 0;
}

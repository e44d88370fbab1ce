// Finds the top-level window with a given title on the X display, prints its
// client size (once it is the size given, when one is) and sends it the
// close request a window manager would send. With --enter TITLE it presses
// Enter in that window instead (the start-up dialog's OK); with --icon TITLE
// it prints the size of the window's icon (0x0 without one); with --sizes
// TITLE it prints every size the window takes, in turn, until it is gone;
// with --title-shown FILE W H [Y] it tells whether the title screen fills
// W x H of a screenshot from its left edge and row Y (exit status 0) or not (1).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Windows come and go while the tree is walked (the start-up dialog, a mode
// switch): a request on one that is gone is noted, not fatal.
int g_x_error = 0;
int note_error(Display*, XErrorEvent*) {
  g_x_error = 1;
  return 0;
}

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
  for (int i = 0; i < 600 && !w; ++i) {  // 30 s: a loaded machine starts the game slowly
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

int print_sizes(Display* d, Window w, const char* title) {
  std::string last, all;
  for (;;) {  // until the window is gone (the caller's time-out bounds it)
    XWindowAttributes a;
    g_x_error = 0;
    if (!XGetWindowAttributes(d, w, &a) || (XSync(d, False), g_x_error)) {
      // The window is gone: an early one of the same title, or the end when
      // none comes back.
      w = 0;
      for (int i = 0; i < (all.empty() ? 200 : 20) && !w; ++i) {
        g_x_error = 0;
        w = find(d, DefaultRootWindow(d), title);
        if (g_x_error) w = 0;
        if (!w) usleep(50000);
      }
      if (!w) break;
      continue;
    }
    const std::string size = std::to_string(a.width) + "x" + std::to_string(a.height);
    if (size != last) all += (all.empty() ? "" : " ") + size, last = size;
    usleep(5000);
  }
  std::printf("%s\n", all.c_str());
  XCloseDisplay(d);
  return 0;
}

// Points of the 1280x720 title screen: the green ground at the two top
// corners and the faces of the first and the last tile of the row.
int title_shown(const char* file, int w, int h, int oy) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file)) {
    std::fprintf(stderr, "%s: %s\n", file, img.message);
    return 2;
  }
  img.format = PNG_FORMAT_RGB;
  std::string px(PNG_IMAGE_SIZE(img), '\0');
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return 2;
  struct Point {
    int x, y;
    bool green;
  } points[] = {{64, 36, true}, {1216, 36, true}, {107, 455, false}, {858, 452, false}};
  int bad = 0;
  for (const Point& p : points) {
    const int x = p.x * w / 1280, y = oy + p.y * h / 720;
    if (x >= int(img.width) || y >= int(img.height)) return 2;
    const auto* c = reinterpret_cast<const unsigned char*>(px.data()) + (size_t(y) * img.width + size_t(x)) * 3;
    const bool ok = p.green ? c[1] > 30 && c[1] > c[0] + 15 : c[0] > 200 && c[1] > 200 && c[2] > 180;
    if (!ok) std::fprintf(stderr, "%s: (%d, %d) is %d,%d,%d\n", file, x, y, c[0], c[1], c[2]), ++bad;
  }
  return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "--title-shown") == 0)
    return argc < 5 ? 2 : title_shown(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argc > 5 ? std::atoi(argv[5]) : 0);
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 3;
  XSetErrorHandler(note_error);
  const bool enter = std::strcmp(argv[1], "--enter") == 0, icon = std::strcmp(argv[1], "--icon") == 0;
  const bool sizes = std::strcmp(argv[1], "--sizes") == 0;
  if ((enter || icon || sizes) && argc < 3) return 2;
  Window w = wait_for(d, enter || icon || sizes ? argv[2] : argv[1]);
  if (!w) return 4;
  if (enter) return press_enter(d, w);
  if (icon) return print_icon(d, w);
  if (sizes) return print_sizes(d, w, argv[2]);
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

// Finds the top-level window with a given title on the X display, prints its
// client size (once it is the size given, when one is) and sends it the
// close request a window manager would send. With --enter TITLE it presses
// Enter in that window instead (the start-up dialog's OK), with --key TITLE
// KEYSYM that key, with --click TITLE N the N-th button of a message box
// (left to right, found by its colour); with --icon TITLE
// it prints the size of the window's icon (0x0 without one); with --sizes
// TITLE it prints every size the window takes, in turn, until it is gone;
// with --title-shown FILE W H [Y] it tells whether the title screen fills
// W x H of a screenshot from its left edge and row Y (exit status 0) or not (1).
// With --grab TITLE FILE it writes the window's picture, once it shows, as
// PNG; with --text-shown FILE FONT TEXT it tells whether a picture shows the
// line of text as the font draws it at 16 pixels, dark on light (0) or not (1).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>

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

// Waits until the window shows (a box measures itself hidden first).
bool wait_viewable(Display* d, Window w) {
  XWindowAttributes a{};
  for (int i = 0; i < 400; ++i) {
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return true;
    usleep(25000);
  }
  std::fprintf(stderr, "the window never showed\n");
  return false;
}

int press_key(Display* d, Window w, KeySym key) {
  if (!wait_viewable(d, w)) return 4;
  usleep(300000);  // the dialog's first frames
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XEvent e{};
  e.xkey.display = d;
  e.xkey.window = w;
  e.xkey.root = DefaultRootWindow(d);
  e.xkey.same_screen = True;
  e.xkey.time = CurrentTime;
  e.xkey.keycode = XKeysymToKeycode(d, key);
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

// The window's picture as RGB rows, once it shows and has drawn a few frames.
bool picture(Display* d, Window w, std::vector<unsigned char>& rgb, int& width, int& height) {
  if (!wait_viewable(d, w)) return false;
  usleep(500000);
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  XImage* img = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!img) return false;
  rgb.assign(size_t(a.width) * size_t(a.height) * 3, 0);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      unsigned char* c = &rgb[(size_t(y) * size_t(a.width) + size_t(x)) * 3];
      c[0] = (p >> 16) & 0xFF, c[1] = (p >> 8) & 0xFF, c[2] = p & 0xFF;
    }
  XDestroyImage(img);
  width = a.width;
  height = a.height;
  return true;
}

int grab(Display* d, Window w, const char* file) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  if (!picture(d, w, rgb, width, height)) return 4;
  XCloseDisplay(d);
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = unsigned(width);
  out.height = unsigned(height);
  out.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&out, file, 0, rgb.data(), 0, nullptr) ? 0 : 2;
}

// Clicks the n-th (from 1, left to right) of the buttons a box shows: the
// runs of the buttons' blue on the row that has most of it.
int click_button(Display* d, Window w, int n) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  if (!picture(d, w, rgb, width, height)) return 4;
  auto blue = [&](int x, int y) {
    const unsigned char* c = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return c[2] > 200 && c[2] > c[0] + 40;
  };
  int row = -1, most = 0;
  for (int y = 0; y < height; ++y) {
    int count = 0;
    for (int x = 0; x < width; ++x) count += blue(x, y);
    if (count > most) most = count, row = y;
  }
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; row >= 0 && x < width;) {
    int start = x;
    while (x < width && blue(x, row)) ++x;
    if (x - start >= 30) runs.emplace_back(start, x);
    x = x == start ? x + 1 : x;
  }
  if (n < 1 || n > int(runs.size())) {
    std::fprintf(stderr, "no button %d of %zu\n", n, runs.size());
    return 5;
  }
  const int x = (runs[size_t(n - 1)].first + runs[size_t(n - 1)].second) / 2;
  // As a mouse would: the server moves the pointer and presses the button,
  // so the program sees the device's own events.
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  int root_x = 0, root_y = 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), x, row, &root_x, &root_y, &child);
  XTestFakeMotionEvent(d, -1, root_x, root_y, CurrentTime);
  XSync(d, False);
  usleep(300000);
  for (Bool down : {True, False}) {
    XTestFakeButtonEvent(d, Button1, down, CurrentTime);
    XSync(d, False);
    usleep(200000);
  }
  XCloseDisplay(d);
  return 0;
}

// The code points of UTF-8 text.
std::vector<int> code_points(const char* s) {
  std::vector<int> out;
  for (const auto* p = reinterpret_cast<const unsigned char*>(s); *p;) {
    int n = *p < 0x80 ? 0 : *p < 0xE0 ? 1 : *p < 0xF0 ? 2 : 3;
    int c = n ? *p & (0x3F >> n) : *p;
    for (++p; n-- > 0 && *p; ++p) c = (c << 6) | (*p & 0x3F);
    out.push_back(c);
  }
  return out;
}

// The best normalised correlation of the line's ink, as the font draws it,
// with the picture's darkness at any place of the picture; at least 0.8 for
// a line that is shown.
int text_shown(const char* file, const char* font_file, const char* text) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file)) return 2;
  img.format = PNG_FORMAT_GRAY;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return 2;
  std::ifstream in(font_file, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo font;
  if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return 2;
  const float scale = stbtt_ScaleForPixelHeight(&font, 16.0f);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  const std::vector<int> cps = code_points(text);
  float width = 0.0f;
  for (int c : cps) {
    int advance, bearing;
    stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
    width += float(advance) * scale;
  }
  const int tw = int(std::ceil(width)) + 2, th = 18;
  std::vector<float> t(size_t(tw) * th, 0.0f);
  float pen = 0.0f;
  const float base = std::round(float(ascent) * scale);
  for (int c : cps) {
    int advance, bearing, x0, y0, x1, y1;
    stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
    const float shift = pen - std::floor(pen);
    stbtt_GetCodepointBitmapBoxSubpixel(&font, c, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
    const int gw = x1 - x0, gh = y1 - y0;
    if (gw > 0 && gh > 0) {
      std::vector<unsigned char> g(size_t(gw) * gh);
      stbtt_MakeCodepointBitmapSubpixel(&font, g.data(), gw, gh, gw, scale, scale, shift, 0, c);
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
          const int tx = int(std::floor(pen)) + x0 + x, ty = int(base) + y0 + y;
          if (tx >= 0 && tx < tw && ty >= 0 && ty < th) t[size_t(ty) * tw + tx] += g[size_t(y) * gw + x] / 255.0f;
        }
    }
    pen += float(advance) * scale;
  }
  double tm = 0;
  for (float v : t) tm += v;
  tm /= double(t.size());
  double tv = 0;
  for (float v : t) tv += (v - tm) * (v - tm);
  const int W = int(img.width), H = int(img.height);
  double best = -1.0;
  for (int oy = 0; oy + th <= H; ++oy)
    for (int ox = 0; ox + tw <= W; ++ox) {
      double pm = 0, pv = 0, cross = 0;
      for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) pm += 255 - px[size_t(oy + y) * W + ox + x];
      pm /= double(t.size());
      for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
          const double p = 255 - px[size_t(oy + y) * W + ox + x] - pm;
          pv += p * p;
          cross += p * (t[size_t(y) * tw + x] - tm);
        }
      if (pv > 0 && tv > 0) best = std::max(best, cross / std::sqrt(pv * tv));
    }
  std::printf("%.3f\n", best);
  return best >= 0.8 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "--title-shown") == 0)
    return argc < 5 ? 2 : title_shown(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argc > 5 ? std::atoi(argv[5]) : 0);
  if (std::strcmp(argv[1], "--text-shown") == 0) return argc < 5 ? 2 : text_shown(argv[2], argv[3], argv[4]);
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 3;
  XSetErrorHandler(note_error);
  const bool enter = std::strcmp(argv[1], "--enter") == 0, icon = std::strcmp(argv[1], "--icon") == 0;
  const bool sizes = std::strcmp(argv[1], "--sizes") == 0, grab_it = std::strcmp(argv[1], "--grab") == 0;
  const bool key = std::strcmp(argv[1], "--key") == 0, click = std::strcmp(argv[1], "--click") == 0;
  const bool two = grab_it || key || click;  // a title and one more argument
  if ((enter || icon || sizes || two) && argc < 3 + two) return 2;
  Window w = wait_for(d, enter || icon || sizes || two ? argv[2] : argv[1]);
  if (!w) return 4;
  if (grab_it) return grab(d, w, argv[3]);
  if (key) return press_key(d, w, XStringToKeysym(argv[3]));
  if (click) return click_button(d, w, std::atoi(argv[3]));
  if (enter) return press_key(d, w, XK_Return);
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

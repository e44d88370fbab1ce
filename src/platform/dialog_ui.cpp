#include "platform/dialog_ui.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "backends/imgui_impl_sdlrenderer.h"
#include "platform/codepage.h"
#include "platform/dialog_ctl.h"
#include "platform/icon.h"
#include "platform/window.h"

namespace {

struct Item {
  std::string kind;
  int id;
  std::string label;  // UTF-8
};
struct Template {
  std::string caption;
  std::vector<Item> items;
};
std::map<std::string, Template> g_templates;
bool g_loaded = false;
SDL_Window* g_window = nullptr;
// The renderer the interface draws through; null: the window's GL context.
SDL_Renderer* g_renderer = nullptr;

// The icons the templates show, by name, as textures of the dialog's
// context; texture 0 for one that cannot be read (not looked for again).
struct Icon {
  GLuint tex = 0;
  int width = 0, height = 0;
};
std::map<std::string, Icon> g_icons;

constexpr float kWrapWidth = 640.0f;
constexpr const char* kJapaneseFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// The font also holds every character of `extra` (a message box's text).
// The interface draws with the current GL context, or through the SDL
// renderer when one is given.
bool ensure_context(SDL_Window* w, const std::string& extra = {}, SDL_Renderer* renderer = nullptr) {
  if (g_window == w && g_renderer == renderer && ImGui::GetCurrentContext()) return true;
  dialog_ui_shutdown();
  if (!w || (!renderer && !SDL_GL_GetCurrentContext())) return false;
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // The common set, and every character the templates use beyond it.
  static ImVector<ImWchar> ranges;
  ranges.clear();
  ImFontGlyphRangesBuilder b;
  b.AddRanges(io.Fonts->GetGlyphRangesJapanese());
  for (const auto& [name, t] : g_templates) {
    b.AddText(t.caption.c_str());
    for (const Item& it : t.items) b.AddText(it.label.c_str());
  }
  b.AddText(extra.c_str());
  b.BuildRanges(&ranges);
  // The software renderer copies glyphs from the atlas pixel for pixel, so
  // they are rendered at their own size and placed on whole pixels.
  ImFontConfig face;
  if (renderer) face.OversampleH = 1, face.PixelSnapH = true;
  std::ifstream probe(kJapaneseFont);
  if (probe) io.Fonts->AddFontFromFileTTF(kJapaneseFont, 16.0f, &face, ranges.Data);
  ImGui::StyleColorsLight();
  // Check boxes, radio buttons and sliders stand out from the panel.
  ImGui::GetStyle().FrameBorderSize = 1.0f;
  if (renderer) {
    ImGui_ImplSDL2_InitForSDLRenderer(w);
    ImGui_ImplSDLRenderer_Init(renderer);
  } else {
    ImGui_ImplSDL2_InitForOpenGL(w, SDL_GL_GetCurrentContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
  }
  g_window = w;
  g_renderer = renderer;
  return true;
}

void new_frame() {
  if (g_renderer) ImGui_ImplSDLRenderer_NewFrame();
  else ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void render_draw_data() {
  if (g_renderer) ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  else ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

const Icon& icon_texture(const std::string& name) {
  auto found = g_icons.find(name);
  if (found != g_icons.end()) return found->second;
  Icon& icon = g_icons[name];
  icon_picture pic;
  std::string why;
  if (!icon_load(name.c_str(), &pic, &why)) {
    std::fprintf(stderr, "QM: %s: %s\n", icon_default_path().c_str(), why.empty() ? "cannot be read" : why.c_str());
    return icon;
  }
  // ARGB words to bytes R, G, B, A.
  std::vector<uint8_t> rgba;
  rgba.reserve(pic.argb.size() * 4);
  for (uint32_t c : pic.argb)
    for (int shift : {16, 8, 0, 24}) rgba.push_back(uint8_t(c >> shift));
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGenTextures(1, &icon.tex);
  glBindTexture(GL_TEXTURE_2D, icon.tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic.width, pic.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
  icon.width = pic.width, icon.height = pic.height;
  return icon;
}

// Radio buttons in a row form one group: pressing one clears the others.
void radio_press(const std::vector<Item>& items, size_t at) {
  size_t b = at, e = at;
  while (b > 0 && items[b - 1].kind == "radio") --b;
  while (e + 1 < items.size() && items[e + 1].kind == "radio") ++e;
  for (size_t i = b; i <= e; ++i) dialog_open_control(items[i].id)->checked = i == at ? BST_CHECKED : BST_UNCHECKED;
}

int draw_item(const std::vector<Item>& items, size_t i) {
  const Item& it = items[i];
  ImGui::PushID(int(i));
  DialogControl* c = it.id ? dialog_open_control(it.id) : nullptr;
  bool disabled = c && !c->enabled;
  if (disabled) ImGui::BeginDisabled();
  int pressed = 0;
  if (it.kind == "icon") {
    // The picture at its own size, the next control beside it.
    const Icon& icon = icon_texture(it.label);
    if (icon.tex) {
      ImGui::Image(reinterpret_cast<ImTextureID>(intptr_t(icon.tex)), ImVec2(float(icon.width), float(icon.height)));
      ImGui::SameLine();
    }
  } else if (it.kind == "text") {
    std::string shown = it.label.empty() && c ? cp932_to_utf8(c->text) : it.label;
    ImGui::TextUnformatted(shown.c_str());
  } else if (it.kind == "group") {
    ImGui::Separator();
    if (!it.label.empty()) ImGui::TextUnformatted(it.label.c_str());
  } else if (it.kind == "check") {
    bool on = c->checked == BST_CHECKED;
    // A long explanation wraps beside its box instead of widening the dialog.
    bool wrap = ImGui::CalcTextSize(it.label.c_str()).x > kWrapWidth;
    if (ImGui::Checkbox(wrap ? "##check" : it.label.c_str(), &on)) c->checked = on ? BST_CHECKED : BST_UNCHECKED;
    if (wrap) {
      ImGui::SameLine();
      ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kWrapWidth);
      ImGui::TextUnformatted(it.label.c_str());
      ImGui::PopTextWrapPos();
    }
  } else if (it.kind == "radio") {
    if (ImGui::RadioButton(it.label.c_str(), c->checked == BST_CHECKED)) radio_press(items, i);
  } else if (it.kind == "slider") {
    int hi = c->hi > c->lo ? c->hi : 10;
    ImGui::SliderInt(it.label.c_str(), &c->pos, c->lo, hi);
  } else if (it.kind == "number" || it.kind == "edit") {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s", c->text.c_str());
    ImGuiInputTextFlags f = it.kind == "number" ? ImGuiInputTextFlags_CharsDecimal : 0;
    ImGui::SetNextItemWidth(120);
    if (ImGui::InputText(it.label.c_str(), buf, sizeof buf, f)) c->text = utf8_to_cp932(buf);
  } else if (it.kind == "updown") {
    // The arrows step the buddy number by one toward the range's ends: up
    // toward the first value UDM_SETRANGE gave (its upper), down toward the other.
    DialogControl* buddy = dialog_open_control(std::atoi(it.label.c_str()));
    ImGui::SameLine();
    int step = ImGui::ArrowButton("up", ImGuiDir_Up) ? 1 : 0;
    ImGui::SameLine();
    if (ImGui::ArrowButton("down", ImGuiDir_Down)) step = -1;
    if (step && buddy && !disabled) {
      int toward = step > 0 ? c->lo : c->hi, v = std::atoi(buddy->text.c_str());
      v += toward > v ? 1 : toward < v ? -1 : 0;
      buddy->text = std::to_string(std::clamp(v, std::min(c->lo, c->hi), std::max(c->lo, c->hi)));
    }
  } else if (it.kind == "button") {
    if (ImGui::Button(it.label.c_str())) pressed = it.id;
    ImGui::SameLine();
  }
  if (disabled) ImGui::EndDisabled();
  ImGui::PopID();
  return pressed;
}

}  // namespace

bool dialog_ui_templates_load(const char* path) {
  std::ifstream in(path ? path : "");
  if (!in) return false;
  g_templates.clear();
  Template* cur = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string kind;
    ls >> kind;
    if (kind == "dialog") {
      std::string name;
      ls >> name >> std::ws;
      cur = &g_templates[name];
      std::getline(ls, cur->caption);
    } else if (kind == "end") {
      cur = nullptr;
    } else if (cur) {
      Item it{kind, 0, {}};
      if (!(ls >> it.id)) continue;  // a line without an identifier is not a control
      ls >> std::ws;
      std::getline(ls, it.label);
      cur->items.push_back(it);
    }
  }
  g_loaded = true;
  return true;
}

bool dialog_ui_has(const char* name) {
  if (!g_loaded) dialog_ui_templates_load(dialog_ui_default_path().c_str());
  return name && g_templates.count(name);
}

std::string dialog_ui_caption(const char* name) { return dialog_ui_has(name) ? g_templates[name].caption : ""; }

std::string dialog_ui_default_path() {
  const char* env = std::getenv("QM_RESOURCES");
  std::string dir = env && *env ? env : QM_RESOURCES_DIR;
  return dir + "/dialogs.txt";
}

namespace {

// The menu bar over its band, inside the frame being built: a window of the
// band's size whose face is scaled to the band (20 points high at 1:1) and
// made smaller still where the items would not fit (the small modes). An
// inert bar is drawn as it stands and takes no input. The identifier of a
// clicked enabled item, else 0.
int menu_bar_window(const MenuBand& band, bool inert) {
  const float scale = band.height / 20.0f;
  const float font = ImGui::GetFont()->FontSize * scale;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f * scale, std::max(0.0f, (band.height - font) * 0.5f)));
  ImGui::SetNextWindowPos(ImVec2(band.x, band.y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(band.width, band.height), ImGuiCond_Always);
  int pressed = 0;
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoBringToFrontOnFocus |
                           ImGuiWindowFlags_NoFocusOnAppearing;
  if (inert) flags |= ImGuiWindowFlags_NoInputs;
  if (ImGui::Begin("##menu_bar", nullptr, flags)) {
    ImGui::SetWindowFontScale(scale);
    if (ImGui::BeginMenuBar()) {
      float needed = 0.0f;
      for (int i = 0; i < band.count; ++i)
        needed += ImGui::CalcTextSize(band.items[i].label.c_str()).x + ImGui::GetStyle().ItemSpacing.x + 12.0f * scale;
      if (needed > band.width) ImGui::SetWindowFontScale(scale * std::max(0.6f, band.width / needed));
      for (int i = 0; i < band.count; ++i) {
        const bool enabled = (band.items[i].state & (MF_GRAYED | MF_DISABLED)) == 0;
        ImGui::PushID(i);
        if (ImGui::MenuItem(band.items[i].label.c_str(), nullptr, !inert && i == band.keyed, enabled))
          pressed = int(band.items[i].id);
        ImGui::PopID();
      }
      ImGui::EndMenuBar();
    }
  }
  ImGui::End();
  ImGui::PopStyleVar(5);
  return inert ? 0 : pressed;
}

// The dialog's window, over the menu bar when a band is given; the pressed
// button's identifier.
int build(const Template& t, const MenuBand* band) {
  new_frame();
  if (band) menu_bar_window(*band, true);
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->Size.x * 0.5f, vp->Size.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  int pressed = 0;
  std::string caption = t.caption + "###dialog";
  if (ImGui::Begin(caption.c_str(), nullptr,
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove)) {
    for (size_t i = 0; i < t.items.size(); ++i)
      if (int p = draw_item(t.items, i)) pressed = p;
    ImGui::NewLine();
  }
  ImGui::End();
  ImGui::Render();
  return pressed;
}

std::string g_last_name;

// The device's render targets hold their rows top first, the window's
// framebuffer bottom first: the interface draws for the window.
void flip_rows(ImDrawData* dd) {
  float h = dd->DisplaySize.y + 2 * dd->DisplayPos.y;
  for (int n = 0; n < dd->CmdListsCount; ++n) {
    ImDrawList* l = dd->CmdLists[n];
    for (ImDrawVert& v : l->VtxBuffer) v.pos.y = h - v.pos.y;
    for (ImDrawCmd& c : l->CmdBuffer) {
      float y1 = c.ClipRect.y;
      c.ClipRect.y = h - c.ClipRect.w;
      c.ClipRect.w = h - y1;
    }
  }
}

}  // namespace

int dialog_ui_frame(void* sdl_window, const char* name, const MenuBand* band) {
  if (!dialog_ui_has(name) || !ensure_context(static_cast<SDL_Window*>(sdl_window))) return 0;
  const Template& t = g_templates[name];
  // A new window measures itself in its first frame and shows from the next.
  if (g_last_name != name) build(t, band);
  g_last_name = name;
  int pressed = build(t, band);
  GLint fb = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
  if (fb) flip_rows(ImGui::GetDrawData());
  render_draw_data();
  return pressed;
}

namespace {

constexpr float kIconSize = 32.0f;

// The type's icon in the square at `at`, drawn from shapes: a red disc with
// a white cross (error), a yellow triangle with a black bar and dot
// (warning), a blue disc with a white "i" (information) or a white question
// mark (question).
void draw_box_icon(ImDrawList* dl, ImVec2 at, DialogUiIcon icon) {
  const ImVec2 c(at.x + kIconSize * 0.5f, at.y + kIconSize * 0.5f);
  const float r = kIconSize * 0.5f - 1.0f;
  const ImU32 white = IM_COL32(255, 255, 255, 255), blue = IM_COL32(35, 95, 195, 255);
  switch (icon) {
    case DialogUiIcon::error: {
      dl->AddCircleFilled(c, r, IM_COL32(200, 32, 32, 255), 40);
      const float d = r * 0.42f;
      dl->AddLine(ImVec2(c.x - d, c.y - d), ImVec2(c.x + d, c.y + d), white, 3.5f);
      dl->AddLine(ImVec2(c.x - d, c.y + d), ImVec2(c.x + d, c.y - d), white, 3.5f);
      break;
    }
    case DialogUiIcon::warning: {
      const ImVec2 top(c.x, at.y + 2.0f), left(at.x + 1.0f, at.y + kIconSize - 3.0f);
      const ImVec2 right(at.x + kIconSize - 1.0f, at.y + kIconSize - 3.0f);
      dl->AddTriangleFilled(top, right, left, IM_COL32(245, 200, 30, 255));
      dl->AddTriangle(top, right, left, IM_COL32(120, 90, 0, 255), 1.0f);
      const ImU32 black = IM_COL32(20, 20, 20, 255);
      dl->AddRectFilled(ImVec2(c.x - 1.5f, at.y + 10.0f), ImVec2(c.x + 1.5f, at.y + 21.0f), black);
      dl->AddCircleFilled(ImVec2(c.x, at.y + 25.0f), 1.9f, black, 12);
      break;
    }
    case DialogUiIcon::information:
      dl->AddCircleFilled(c, r, blue, 40);
      dl->AddCircleFilled(ImVec2(c.x, at.y + 9.0f), 2.2f, white, 12);
      dl->AddRectFilled(ImVec2(c.x - 1.8f, at.y + 13.0f), ImVec2(c.x + 1.8f, at.y + 25.0f), white);
      break;
    case DialogUiIcon::question: {
      dl->AddCircleFilled(c, r, blue, 40);
      // The hook: most of a circle above, then the stem down the middle.
      const ImVec2 hook(c.x, at.y + 12.0f);
      constexpr float kPi = 3.14159265f;
      dl->PathArcTo(hook, 5.0f, kPi * 1.05f, kPi * 2.45f, 16);
      dl->PathLineTo(ImVec2(c.x, at.y + 20.0f));
      dl->PathStroke(white, 0, 3.2f);
      dl->AddCircleFilled(ImVec2(c.x, at.y + 25.0f), 2.0f, white, 12);
      break;
    }
    case DialogUiIcon::none: break;
  }
}

// The box's icon with its text beside it (a short text centred on the icon),
// or the text alone.
void box_message(const DialogUiBox& box) {
  if (box.icon != DialogUiIcon::none) {
    draw_box_icon(ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos(), box.icon);
    ImGui::Dummy(ImVec2(kIconSize, kIconSize));
    ImGui::SameLine(0.0f, 16.0f);
  }
  ImGui::BeginGroup();
  const float tall = ImGui::CalcTextSize(box.text.c_str(), nullptr, false, kWrapWidth).y;
  if (box.icon != DialogUiIcon::none && tall < kIconSize) ImGui::Dummy(ImVec2(0.0f, (kIconSize - tall) * 0.5f - 4.0f));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kWrapWidth);
  ImGui::TextUnformatted(box.text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
}

}  // namespace

int dialog_ui_box_frame(void* sdl_window, void* sdl_renderer, const DialogUiBox& box, int* width, int* height) {
  auto* renderer = static_cast<SDL_Renderer*>(sdl_renderer);
  if (!ensure_context(static_cast<SDL_Window*>(sdl_window), box.text, renderer)) return 0;
  new_frame();
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20.0f, 18.0f));
  int pressed = 0;
  constexpr ImGuiWindowFlags kBox = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("##message_box", nullptr, kBox)) {
    box_message(box);
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    // The buttons in a row under the text, of one width, centred.
    const ImGuiStyle& style = ImGui::GetStyle();
    float button = 88.0f;
    for (int i = 0; i < box.count; ++i)
      button = std::max(button, ImGui::CalcTextSize(box.buttons[i].label).x + 2 * style.FramePadding.x + 16.0f);
    const float row = button * float(box.count) + style.ItemSpacing.x * float(box.count - 1);
    const float inner = std::max(row, std::max(ImGui::GetContentRegionAvail().x, 240.0f));
    ImGui::SetCursorPosX(style.WindowPadding.x + (inner - row) * 0.5f);
    for (int i = 0; i < box.count; ++i) {
      ImGui::PushID(i);
      if (i) ImGui::SameLine();
      if (ImGui::Button(box.buttons[i].label, ImVec2(button, 0.0f))) pressed = box.buttons[i].id;
      ImGui::PopID();
    }
    if (width) *width = int(ImGui::GetWindowWidth() + 0.5f);
    if (height) *height = int(ImGui::GetWindowHeight() + 0.5f);
  }
  ImGui::End();
  ImGui::PopStyleVar(3);
  ImGui::Render();
  if (renderer) {
    SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
    SDL_RenderClear(renderer);
  } else {
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  render_draw_data();
  return pressed;
}

int dialog_ui_target_window() {
  GLint fb = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return fb;
}

void dialog_ui_target_restore(int framebuffer) { glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer)); }

void dialog_ui_clear() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

bool dialog_ui_event(const void* e) {
  if (!ImGui::GetCurrentContext()) return false;
  return ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(e));
}

int dialog_ui_menu_bar(void* sdl_window, const MenuBand& band) {
  if (band.height < 1.0f || !ensure_context(static_cast<SDL_Window*>(sdl_window))) return 0;
  GLint fb = dialog_ui_target_window();
  new_frame();
  const int pressed = menu_bar_window(band, false);
  ImGui::Render();
  render_draw_data();
  dialog_ui_target_restore(fb);
  return pressed;
}

void dialog_ui_shutdown() {
  if (!ImGui::GetCurrentContext()) return;
  for (const auto& [name, icon] : g_icons)
    if (icon.tex) glDeleteTextures(1, &icon.tex);
  g_icons.clear();
  if (g_renderer) ImGui_ImplSDLRenderer_Shutdown();
  else ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  g_window = nullptr;
  g_renderer = nullptr;
  g_last_name.clear();
}

void dialog_ui_window_closing(void* sdl_window) {
  if (sdl_window && g_window == sdl_window) dialog_ui_shutdown();
}

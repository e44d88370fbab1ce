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
bool ensure_context(SDL_Window* w, const std::string& extra = {}) {
  if (g_window == w && ImGui::GetCurrentContext()) return true;
  dialog_ui_shutdown();
  if (!w || !SDL_GL_GetCurrentContext()) return false;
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
  std::ifstream probe(kJapaneseFont);
  if (probe) io.Fonts->AddFontFromFileTTF(kJapaneseFont, 16.0f, nullptr, ranges.Data);
  ImGui::StyleColorsLight();
  // Check boxes, radio buttons and sliders stand out from the panel.
  ImGui::GetStyle().FrameBorderSize = 1.0f;
  ImGui_ImplSDL2_InitForOpenGL(w, SDL_GL_GetCurrentContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  g_window = w;
  return true;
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

// The dialog's window; the pressed button's identifier.
int build(const Template& t) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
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

int dialog_ui_frame(void* sdl_window, const char* name) {
  if (!dialog_ui_has(name) || !ensure_context(static_cast<SDL_Window*>(sdl_window))) return 0;
  const Template& t = g_templates[name];
  // A new window measures itself in its first frame and shows from the next.
  if (g_last_name != name) build(t);
  g_last_name = name;
  int pressed = build(t);
  GLint fb = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
  if (fb) flip_rows(ImGui::GetDrawData());
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  return pressed;
}

int dialog_ui_box_frame(void* sdl_window, const std::string& text, const DialogUiButton* buttons, int count,
                        int* width, int* height) {
  if (!ensure_context(static_cast<SDL_Window*>(sdl_window), text)) return 0;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20.0f, 18.0f));
  int pressed = 0;
  constexpr ImGuiWindowFlags kBox = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("##message_box", nullptr, kBox)) {
    ImGui::PushTextWrapPos(kWrapWidth);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    // The buttons in a row under the text, of one width, centred.
    const ImGuiStyle& style = ImGui::GetStyle();
    float button = 88.0f;
    for (int i = 0; i < count; ++i)
      button = std::max(button, ImGui::CalcTextSize(buttons[i].label).x + 2 * style.FramePadding.x + 16.0f);
    const float row = button * float(count) + style.ItemSpacing.x * float(count - 1);
    const float inner = std::max(row, std::max(ImGui::GetContentRegionAvail().x, 240.0f));
    ImGui::SetCursorPosX(style.WindowPadding.x + (inner - row) * 0.5f);
    for (int i = 0; i < count; ++i) {
      ImGui::PushID(i);
      if (i) ImGui::SameLine();
      if (ImGui::Button(buttons[i].label, ImVec2(button, 0.0f))) pressed = buttons[i].id;
      ImGui::PopID();
    }
    if (width) *width = int(ImGui::GetWindowWidth() + 0.5f);
    if (height) *height = int(ImGui::GetWindowHeight() + 0.5f);
  }
  ImGui::End();
  ImGui::PopStyleVar(3);
  ImGui::Render();
  glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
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

int dialog_ui_menu_bar(void* sdl_window, const MenuItemInfo* items, int count, int keyed, float x, float y,
                       float width, float height) {
  if (height < 1.0f || !ensure_context(static_cast<SDL_Window*>(sdl_window))) return 0;
  GLint fb = dialog_ui_target_window();
  ImGuiIO& io = ImGui::GetIO();
  float scale = height / 20.0f;  // the band of a window shown 1:1 is 20 pixels
  io.FontGlobalScale = scale;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  float font = ImGui::GetFontSize();
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f * scale, std::max(0.0f, (height - font) * 0.5f)));
  ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
  int pressed = 0;
  constexpr ImGuiWindowFlags kBar = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_MenuBar |
                                    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing;
  if (ImGui::Begin("##menu_bar", nullptr, kBar) && ImGui::BeginMenuBar()) {
    // A narrow window (the small modes) fits every item by a smaller face.
    float needed = 0.0f;
    for (int i = 0; i < count; ++i)
      needed += ImGui::CalcTextSize(items[i].label.c_str()).x + ImGui::GetStyle().ItemSpacing.x + 12.0f * scale;
    if (needed > width) ImGui::SetWindowFontScale(std::max(0.6f, width / needed));
    for (int i = 0; i < count; ++i) {
      bool enabled = (items[i].state & (MF_GRAYED | MF_DISABLED)) == 0;
      ImGui::PushID(i);
      if (ImGui::MenuItem(items[i].label.c_str(), nullptr, i == keyed, enabled)) pressed = int(items[i].id);
      ImGui::PopID();
    }
    ImGui::EndMenuBar();
  }
  ImGui::End();
  ImGui::PopStyleVar(5);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  io.FontGlobalScale = 1.0f;
  dialog_ui_target_restore(fb);
  return pressed;
}

void dialog_ui_shutdown() {
  if (!ImGui::GetCurrentContext()) return;
  for (const auto& [name, icon] : g_icons)
    if (icon.tex) glDeleteTextures(1, &icon.tex);
  g_icons.clear();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  g_window = nullptr;
  g_last_name.clear();
}

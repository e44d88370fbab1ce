/*
 * Plays files through GStreamer, one playbin pipeline per graph. Creation loads the file up to the
 * paused state; running, stopping and rewinding then act on that pipeline, while its end or an
 * error arrives on its bus. The pump walks the list of live graphs and posts one message for a
 * graph with something on its bus, then stays quiet until media_take_event is called for it.
 */
#include "platform/media.h"

#include <gst/gst.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window.h"

struct MediaGraph {
  GstElement* pipeline = nullptr;
  GstBus* bus = nullptr;
  HWND notify = nullptr;
  bool notified = false;  // one message until the events are taken
};

namespace {

std::vector<MediaGraph*> g_graphs;

bool started() {
  static int state = -1;
  // Initialisation is tried once; -1 means not tried yet, and a failure is remembered as 0.
  if (state < 0) state = gst_init_check(nullptr, nullptr, nullptr) ? 1 : 0;
  return state == 1;
}

GstElement* sink(const char* kind) { return gst_element_factory_make(kind, nullptr); }

}  // namespace

bool media_available() { return started() && gst_element_factory_find("playbin") != nullptr; }

MediaGraph* media_graph_create(const char* host_path, HWND notify) {
  if (!host_path || !*host_path || !started()) return nullptr;
  gchar* uri = gst_filename_to_uri(host_path, nullptr);
  if (!uri) return nullptr;
  GstElement* p = gst_element_factory_make("playbin", nullptr);
  if (!p) {
    g_free(uri);
    return nullptr;
  }
  g_object_set(p, "uri", uri, nullptr);
  g_free(uri);
  g_object_set(p, "video-sink", sink("fakesink"), nullptr);
  if (platform_headless()) g_object_set(p, "audio-sink", sink("fakesink"), nullptr);
  // Built paused, so that a file the graph cannot play is refused here.
  gst_element_set_state(p, GST_STATE_PAUSED);
  GstState state = GST_STATE_NULL;
  // Waits up to five seconds for the file to load. Only a definite failure refuses it: one still
  // loading when the time is up is accepted.
  if (gst_element_get_state(p, &state, nullptr, 5 * GST_SECOND) == GST_STATE_CHANGE_FAILURE) {
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
    return nullptr;
  }
  auto* g = new MediaGraph{p, gst_element_get_bus(p), notify, false};
  g_graphs.push_back(g);
  return g;
}

void media_graph_release(MediaGraph* g) {
  if (!g) return;
  // Taken off the list first, so the pump cannot reach a freed graph. The pipeline must be in the
  // NULL state before its last reference goes.
  g_graphs.erase(std::remove(g_graphs.begin(), g_graphs.end(), g), g_graphs.end());
  gst_element_set_state(g->pipeline, GST_STATE_NULL);
  gst_object_unref(g->bus);
  gst_object_unref(g->pipeline);
  delete g;
}

bool media_run(MediaGraph* g) {
  return g && gst_element_set_state(g->pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

// Pauses and keeps the position, so media_run continues from there unless media_rewind comes
// between. The wait for the change is limited to one second.
void media_stop(MediaGraph* g) {
  if (!g) return;
  gst_element_set_state(g->pipeline, GST_STATE_PAUSED);
  gst_element_get_state(g->pipeline, nullptr, nullptr, GST_SECOND);
}

void media_rewind(MediaGraph* g) {
  if (g) gst_element_seek_simple(g->pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH), 0);
}

int32_t media_take_event(MediaGraph* g) {
  if (!g) return kMediaEventNone;
  // Reset even when nothing is found, so events still waiting can be announced again. The pump
  // reacts to bus messages of any type, so a notification may well lead to kMediaEventNone here.
  g->notified = false;
  auto types = GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR);
  GstMessage* m = gst_bus_pop_filtered(g->bus, types);
  if (!m) return kMediaEventNone;
  int32_t e = GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS ? kMediaEventComplete : kMediaEventError;
  gst_message_unref(m);
  return e;
}

bool media_wait_event(MediaGraph* g, uint32_t ms) {
  if (!g) return false;
  auto types = GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR);
  GstMessage* m = gst_bus_timed_pop_filtered(g->bus, GstClockTime(ms) * GST_MSECOND, types);
  if (!m) return false;
  // Posting hands over the message's reference, so it is not released here.
  gst_bus_post(g->bus, m);  // back for media_take_event
  return true;
}

void media_notify_pending() {
  for (MediaGraph* g : g_graphs) {
    if (g->notified || !g->notify || !gst_bus_have_pending(g->bus)) continue;
    g->notified = true;
    PostMessageA(g->notify, kMediaNotifyMessage, 0, 0);
  }
}

// The framework's socket layer. Only its start and end run in this game:
// no operation creates a listening socket or a connection, so no socket
// event ever arrives; the match runs in process.
#pragma once
#include <cstdint>

#include "platform/win32_types.h"

struct HostRecord {
  char name[256];
  char aliases[16][256];
  char addresses[16][64];
  int32_t address_type;
  int32_t address_length;
  int32_t alias_count;
  int32_t address_count;
};
static_assert(sizeof(HostRecord) == 5392);

struct NetClient {
  int socket;
  uint8_t peer[16];  // sockaddr_in
  int32_t peer_length;
  char peer_text[64];
  HostRecord host;
  uint8_t readable;
  uint8_t writable;
  uint8_t* pending;
  int32_t pending_length;
  int32_t pending_position;
  NetClient* next;
};

inline constexpr int FD_READ = 0x01;
inline constexpr int FD_WRITE = 0x02;
inline constexpr int FD_ACCEPT = 0x08;
inline constexpr int FD_CLOSE = 0x20;

namespace Network {
bool Initialize();
bool ResolveHost(const char* name, HostRecord* out);
void ResetClient();
void CloseClient();
void CloseAll();
void Cleanup();
void OnSocketEvent(HWND window, WPARAM socket, LPARAM event);
bool Accept();
int32_t Send(const uint8_t* data, int32_t length, int socket);
void AddClient(const NetClient& record);
void RemoveClient(NetClient* record);
void GetErrorText(int code);
const char* ErrorText();
int ClientCount();
int ListeningSocket();
}  // namespace Network

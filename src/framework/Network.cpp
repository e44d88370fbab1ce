/*
 * Tracks socket peers over POSIX calls while reporting errors by WinSock code and Japanese text.
 * Peers are nodes of one linked list, and each node owns its pending buffer. Accept fills a
 * record, and AddClient appends a copy of it; OnSocketEvent looks up the node for a socket, sets
 * its flags, runs the callbacks and removes it on close. The error text and the last resolved host
 * are shared buffers that the next error or lookup overwrites.
 */
#include "framework/Network.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/CCriticalSection.h"
#include "framework/GameLog.h"
#include "platform/kernel.h"

namespace {

// WinSock's WSAEWOULDBLOCK. Accept and Send take it as a reason to stop for now and write no error
// text for it.
constexpr int kWouldBlock = 10035;

char g_error[1024];
HostRecord g_host;
NetClient* g_clients = nullptr;
int g_client_count = 0;
NetClient g_last_closed;
int g_client_socket = -1;  // the single client connection
int g_listen = -1;
bool g_listening = false;
void (*g_on_read)() = nullptr;
void (*g_on_write)() = nullptr;
void (*g_on_accept)() = nullptr;
void (*g_on_close)() = nullptr;

// Sends what is left, reads the peer out and closes.
void close_orderly(int s) {
  if (s < 0) return;
  // Tells the peer that no more data comes. The loop then discards what still arrives until the
  // peer closes or recv fails; on a blocking socket this waits for the peer.
  shutdown(s, SHUT_WR);
  char buf[64];
  while (recv(s, buf, sizeof buf, 0) > 0) {
  }
  shutdown(s, SHUT_RDWR);
  close(s);
}

NetClient* find_client(int s) {
  for (NetClient* c = g_clients; c; c = c->next)
    if (c->socket == s) return c;
  return nullptr;
}

int last_socket_error() {
  // Reads errno, so no other call may come between the failed socket call and this one.
  switch (errno) {
    case EWOULDBLOCK: return kWouldBlock;
    case ECONNRESET: return 10054;
    case ENOTSOCK: return 10038;
    case ECONNREFUSED: return 10061;
    case ETIMEDOUT: return 10060;
    case EPIPE: return 10058;
    // Any errno without a row here is reported as 10050, the network being down.
    default: return 10050;
  }
}

void fill_host(const hostent* h) {
  // The counts the loops raise start from zero here, and the strncpy calls below rely on the
  // zeroed last byte of each field to end the text.
  std::memset(&g_host, 0, sizeof g_host);
  std::strncpy(g_host.name, h->h_name ? h->h_name : "", sizeof g_host.name - 1);
  for (int i = 0; h->h_aliases && h->h_aliases[i] && i < 16; ++i, ++g_host.alias_count)
    std::strncpy(g_host.aliases[i], h->h_aliases[i], 255);
  for (int i = 0; h->h_addr_list && h->h_addr_list[i] && i < 16; ++i, ++g_host.address_count) {
    in_addr a;
    // Four bytes are taken per entry, so addresses are read as IPv4. inet_ntoa reuses one static
    // buffer, hence the copy at once.
    std::memcpy(&a, h->h_addr_list[i], sizeof a);
    std::strncpy(g_host.addresses[i], inet_ntoa(a), 63);
  }
  g_host.address_type = h->h_addrtype;
  g_host.address_length = h->h_length;
}

}  // namespace

namespace Network {

const char* ErrorText() { return g_error; }
int ClientCount() { return g_client_count; }
int ListeningSocket() { return g_listen; }

bool Initialize() {
  std::memset(g_error, 0, sizeof g_error);
  std::memset(&g_host, 0, sizeof g_host);
  WSADATA data;
  // The low byte is the major version, so 0x0002 asks for WinSock 2.0.
  WSAStartup(0x0002, &data);
  ResetClient();
  g_listen = -1;
  g_listening = false;
  return true;
}

void ResetClient() { g_client_socket = -1; }

bool ResolveHost(const char* name, HostRecord* out) {
  if (!name) return false;
  in_addr a;
  // Text that parses as a dotted address is looked up in reverse; anything else is resolved as a
  // name.
  const hostent* h = inet_aton(name, &a) ? gethostbyaddr(&a, 4, AF_INET) : gethostbyname(name);
  if (!h) {
    // Every failed lookup is reported as 11001, host not found, whatever its cause.
    GetErrorText(11001);
    return false;
  }
  fill_host(h);
  if (out) *out = g_host;
  return true;
}

void CloseClient() {
  if (g_client_socket < 0) return;
  close_orderly(g_client_socket);
  g_client_socket = -1;
}

void CloseAll() {
  for (NetClient* c = g_clients; c;) {
    // Read before the node is freed.
    NetClient* next = c->next;
    close_orderly(c->socket);
    // Held only to the end of this pass, so the lock is free again while close_orderly waits on
    // the next socket.
    ScopedLock lock(&HeapLogLock);
    MemFree(c->pending);
    MemFree(c);
    c = next;
  }
  g_clients = nullptr;
  g_client_count = 0;
  if (g_listening) {
    close_orderly(g_listen);
    g_listen = -1;
    g_listening = false;
  }
}

void Cleanup() { WSACleanup(); }

void OnSocketEvent(HWND, WPARAM socket, LPARAM event) {
  NetClient* c = find_client(int(socket));
  if (!c) return;
  std::memset(g_error, 0, sizeof g_error);
  // The high half of event carries the error code. Code 0 has no row in the table, so on success
  // the text stays empty.
  GetErrorText(HIWORD(uintptr_t(event)));
  switch (LOWORD(uintptr_t(event))) {
    case FD_READ:
      c->readable = 1;
      if (g_on_read) g_on_read();
      break;
    case FD_WRITE:
      c->writable = 1;
      // Bytes still held go out first, from the position already reached; g_on_write runs only
      // when nothing is held.
      if (c->pending) Send(c->pending + c->pending_position, c->pending_length - c->pending_position, c->socket);
      else if (g_on_write) g_on_write();
      break;
    case FD_ACCEPT:
      if (Accept() && g_on_accept) g_on_accept();
      break;
    case FD_CLOSE:
      // Copied before RemoveClient frees the node, because g_on_close runs after that. The copy's
      // pending pointer must not be followed.
      g_last_closed = *c;
      close_orderly(c->socket);
      RemoveClient(c);
      if (g_on_close) g_on_close();
      break;
    default: break;
  }
}

bool Accept() {
  if (g_listen < 0) return false;
  NetClient rec{};
  socklen_t len = sizeof(sockaddr_in);
  rec.socket = accept(g_listen, reinterpret_cast<sockaddr*>(rec.peer), &len);
  if (rec.socket < 0) {
    int code = last_socket_error();
    // Would-block only means that no connection is waiting, so the error text is left alone.
    if (code != kWouldBlock) GetErrorText(code);
    return false;
  }
  rec.peer_length = int32_t(len);
  sockaddr_in in;
  std::memcpy(&in, rec.peer, sizeof in);
  std::strncpy(rec.peer_text, inet_ntoa(in.sin_addr), sizeof rec.peer_text - 1);
  // A failed lookup leaves rec.host zeroed, and the peer is still added.
  ResolveHost(rec.peer_text, &rec.host);
  AddClient(rec);
  return true;
}

// Gives the count of bytes sent, 0 for an unknown or unwritable socket, -1 on a socket error and
// -2 when send takes nothing.
int32_t Send(const uint8_t* data, int32_t length, int socket) {
  NetClient* c = find_client(socket);
  if (!c || !c->writable) return 0;
  int32_t sent = 0;
  while (sent < length) {
    // One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a broken
    // connection into EPIPE instead of a signal that would end the process.
    ssize_t n = send(socket, data + sent, size_t(length - sent), MSG_NOSIGNAL);
    if (n < 0) {
      int code = last_socket_error();
      if (code == kWouldBlock) {
        // Further sends return 0 until an FD_WRITE event sets the flag again.
        c->writable = 0;
        break;
      }
      GetErrorText(code);
      return -1;
    }
    if (n == 0) {
      std::strcpy(g_error, "回線は切断されました");
      return -2;
    }
    sent += int32_t(n);
  }
  ScopedLock lock(&HeapLogLock);
  MemFree(c->pending);
  c->pending = nullptr;
  c->pending_length = c->pending_position = 0;
  return sent;
}

void AddClient(const NetClient& record) {
  NetClient* c;
  {
    // The inner block limits the lock to the allocation.
    ScopedLock lock(&HeapLogLock);
    c = static_cast<NetClient*>(MemAllocZero(sizeof(NetClient)));
  }
  if (!c) return;
  *c = record;
  c->readable = 0;
  // The record's own link means nothing in this list; the new node becomes the tail.
  c->next = nullptr;
  // Walking the links rather than the nodes lets an empty list take the same path: the first link
  // is g_clients itself.
  NetClient** tail = &g_clients;
  while (*tail) tail = &(*tail)->next;
  *tail = c;
  ++g_client_count;
}

void RemoveClient(NetClient* record) {
  for (NetClient** p = &g_clients; *p; p = &(*p)->next) {
    if (*p != record) continue;
    *p = record->next;
    --g_client_count;
    ScopedLock lock(&HeapLogLock);
    MemFree(record->pending);
    MemFree(record);
    // Leaves at once, since the loop step would read through the unlinked node. A record that is
    // not in the list changes nothing.
    return;
  }
}

void GetErrorText(int code) {
  struct Row {
    int code;
    const char* text;
  };
  static const Row rows[] = {
      {10000, "エラーは発生していない"},
      {10004, "ブロッキング操作が中断された"},
      {10009, "ファイルハンドルが無効である"},
      {10013, "アクセスが拒否された"},
      {10014, "アドレスが無効である"},
      {10022, "引数が無効である"},
      {10024, "開いているソケットが多すぎる"},
      {10035, "操作はブロッキングされる"},
      {10036, "ブロッキング操作の実行中である"},
      {10037, "操作は既に実行中である"},
      {10038, "指定されたソケットが無効である"},
      {10039, "宛先アドレスが必要である"},
      {10040, "メッセージが長すぎる"},
      {10041, "プロトコルの種類がソケットに合わない"},
      {10042, "プロトコルのオプションが無効である"},
      {10043, "プロトコルがサポートされていない"},
      {10044, "ソケットの種類がサポートされていない"},
      {10045, "操作がサポートされていない"},
      {10046, "プロトコルファミリがサポートされていない"},
      {10047, "アドレスファミリがサポートされていない"},
      {10048, "アドレスは既に使用中である"},
      {10049, "要求されたアドレスを割り当てられない"},
      {10050, "ネットワークがダウンしている"},
      {10051, "ネットワークに到達できない"},
      {10052, "ネットワーク接続が破棄された"},
      {10053, "ネットワーク接続が破棄された"},
      {10054, "ネットワーク接続が相手によって破棄された"},
      {10055, "バッファが不足している"},
      {10056, "ソケットは既に接続されている"},
      {10057, "ソケットが接続されていない"},
      {10058, "ソケットはシャットダウンされている"},
      {10059, "参照が多すぎる"},
      {10060, "接続要求がタイムアウトした"},
      {10061, "接続が拒否された"},
      {10062, "ループ"},
      {10063, "名前が長すぎる"},
      {10064, "ホストがダウンしている"},
      {10065, "ホストに到達できない"},
      {10066, "ディレクトリが空ではない"},
      {10067, "プロセスが多すぎる"},
      {10068, "ユーザーが多すぎる"},
      {10069, "ディスククォータを超えた"},
      {10070, "ファイルハンドルが古い"},
      {10071, "リモートのパスである"},
      {10091, "ネットワークサブシステムが利用できない"},
      {10092, "WinSockのバージョンがサポートされていない"},
      {10093, "WinSockシステムが初期化されていない"},
      {10101, "シャットダウン処理中"},
      {10102, "これ以上の結果はない"},
      {10103, "呼び出しが取り消された"},
      {10104, "プロシージャ呼び出しテーブルが無効である"},
      {10105, "サービスプロバイダが無効である"},
      {10106, "サービスプロバイダの初期化に失敗した"},
      {10107, "システムコールに失敗した"},
      {10108, "サービスが見つからない"},
      {10109, "クラスの種類が見つからない"},
      {10111, "呼び出しが取り消された"},
      {10112, "データベースの照会が拒否された"},
      {11001, "ホストが見つからない"},
      {11002, "指定されたホストが見つからない、またはサービスの異常"},
      {11003, "回復不能なエラーが発生した"},
      {11004, "要求されたタイプのデータレコードが見つからない"},
  };
  // A code without a row leaves the earlier text in place.
  for (const Row& r : rows)
    if (r.code == code) {
      std::strncpy(g_error, r.text, sizeof g_error - 1);
      return;
    }
}

}  // namespace Network

// Stand-ins for what the server and the message layer call of the match but
// is not written yet: the match driver's client records. Each does the least
// the callers need and goes when the real one lands.
#pragma once
#include <cstdint>

#include "match/mjgamechr.h"

// Stand-ins of the match driver: endpoints, seat objects and the records
// the full-state and record messages carry to the client.
mjgamepkt* mjgamepkt_add(int seat, mjbtlteam* setup);
void mjgamepkt_free_all();
mjgamechr* chr_make(const pkt_addr* addr, const mjbtlteam* team);
void mjgamechr_free_all();
// 1 once message 25 has built the seat objects.
extern int mj_full_applied;
void pkt_full_recv(const uint8_t* msg, uint32_t len);
void pkt_sys34_recv(const uint8_t* msg, uint32_t len);
void pkt_sys28_recv(const uint8_t* msg, uint32_t len);
void pkt_sys31_recv(const uint8_t* msg, uint32_t len);

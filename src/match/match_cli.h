// The client side of a match: the seat endpoints, the seat objects made
// from the full state, and the records the full-state and record messages
// carry to the client.
#pragma once
#include <cstdint>

#include "match/mjgamechr.h"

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

// Stand-ins for what the server and the message layer call of the match but
// is not written yet: the round state machine step,
// the first-hand builder, the technique lookups' team registration and the
// match driver's client records. Each does the least the callers need and
// goes when the real one lands.
#pragma once
#include <cstdint>

#include "match/mjgamechr.h"

// Stand-in: the round state machine's step (match start and hand start only).
void ser_stat_main();
// Stand-in: builds the first hand on the current round state and copies it to the server.
void ser_kyoku_first(int a, int b);
// Stand-in: the technique lookups' registered teams.
void waza_team_entry(mjbtlteam* t0, mjbtlteam* t1, mjbtlteam* t2, mjbtlteam* t3, seki_rec* s0, seki_rec* s1,
                     seki_rec* s2, seki_rec* s3);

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

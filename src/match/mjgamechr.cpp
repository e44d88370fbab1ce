/*
 * Defines the client's shared list record, whose counts and pointers start at zero.
 */
#include "match/mjgamechr.h"

mj_client_rec mj_client;

// What the bridge drops under overload, said where the operator looks: the
// console and the traffic log.
#pragma once

#include <cstddef>

// Items an allocation failure drops.
enum class Dropped { Command, Event };

// From a catch of std::bad_alloc: counts the item and prints a fixed line at
// once. Allocates nothing.
void noteOutOfMemory(Dropped what) noexcept;

// Writes what was dropped since the last call: the events the send queue's
// bound dropped, worded by whether a client was being served meanwhile, and
// the items lost to allocation failures. Called by the send thread.
void reportDrops(bool clientServed);

// An event larger than every live client's share of the room for unsent
// bytes: it cannot go to all of them, so it goes to none, said at once.
void noteEventTooLarge(long long bytes, int clients);

#pragma once
// The interface records of an answer (tags 402 + i for i below the count of tag 401), read in
// one walk over the answer. The count is the device's and is clamped to what the answer can
// hold, so a huge count costs nothing; a value shorter than 48 bytes is not a record.
#include <cstdint>
#include <vector>

#include "PacketTables.h"

constexpr uint32_t INTERFACE_COUNT_TAG = 401;
constexpr uint32_t FIRST_INTERFACE_TAG = 402;

// The records in index order; those whose name byte is 0 are left out when `skipUnnamed`.
std::vector<NETWORK_INTERFACE> ReadInterfaceRecords(const uint8_t* answer, int length,
                                                    int32_t count, bool skipUnnamed);
// The largest record count an answer of `length` bytes can carry.
int MaxInterfaceRecords(int length);

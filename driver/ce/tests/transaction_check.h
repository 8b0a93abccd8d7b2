#pragma once
// Reads a card's port log as a sequence of whole register transactions and
// finds the first access that does not continue the transaction it falls in:
// the sign that another thread's accesses came between.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/hw/port_bus.h"

namespace zev_test {

// Where the first transaction that is not whole begins (an index into the
// log's chip accesses), or nullopt when the log is whole transactions only.
// Module id reads and the Vorbus window, which take no lock, are left out.
std::optional<std::size_t> first_split(const std::vector<tavro::hw::Access>& log);

}  // namespace zev_test

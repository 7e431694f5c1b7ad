#include "model/clist.h"

#include <atomic>

namespace orrery {
namespace {

// Definitions may be read on another thread (a tool reading many files): the count is atomic,
// and a reader of the generation only ever compares it with one it saw before.
std::atomic<std::uint64_t> g_structureGeneration{0};

} // namespace

std::uint64_t StructureGeneration() {
    return g_structureGeneration.load(std::memory_order_relaxed);
}

void StructureChanged() {
    g_structureGeneration.fetch_add(1, std::memory_order_relaxed);
}

} // namespace orrery

/*
 * Keeps the cell index in step with the agents' transforms: a rebuild starts watching them,
 * movements only queue an entry, and the queue is worked off in one go by `update` before a
 * search.
 */
#include "platform/shooter/npc_grid.h"

#include "platform/shooter/npc_agent.h"

namespace vantor {

void NPCGrid::clear() {
  for (Entry& e : entries_)
    if (e.watched) e.watched->unwatch(e);
  entries_.clear();
  cells_.clear();
  moved_.clear();
}

void NPCGrid::rebuild(const std::vector<Ref<NPCAgent>>& list) {
  clear();
  entries_.reserve(list.size());
  moved_.reserve(list.size());  // each at most once: no allocation while they move
  for (const Ref<NPCAgent>& r : list) {
    Entry& e = entries_.emplace_back();
    e.grid = this;
    e.index = static_cast<std::uint32_t>(entries_.size() - 1);
    // Empty refs get an entry too, so that indices match places in the list.
    e.agent = r;
  }
  // Watching waits until the list is full, since transforms are handed references to entries that
  // growth would move.
  for (Entry& e : entries_)
    if (NPCAgent* a = e.agent.get()) {
      e.watched = &a->transform();
      e.watched->watch(e);
      place(e);
    }
}

void NPCGrid::update() {
  for (std::uint32_t i : moved_) {
    Entry& e = entries_[i];
    e.queued = false;
    if (e.watched && !e.agent) {  // the agent went, its object stays
      e.watched->unwatch(e);
      e.watched = nullptr;
    }
    if (e.watched)
      place(e);
    else
      cells_.remove(e.index);
  }
  moved_.clear();
}

}  // namespace vantor

#include "platform/shooter/npc_grid.h"

#include "platform/shooter/npc_agent.h"

namespace vantor {

void NPCGrid::clear() {
  for (Entry& e : entries_)
    if (e.watched) e.watched->unwatch(e);
  entries_.clear();
  moved_.clear();
}

void NPCGrid::rebuild(const std::vector<Ref<NPCAgent>>& list) {
  clear();
  std::uint32_t buckets = 256;
  while (buckets < 2 * list.size()) buckets *= 2;
  heads_.assign(buckets, -1);
  mask_ = buckets - 1;
  entries_.reserve(list.size());
  for (const Ref<NPCAgent>& r : list) {
    Entry& e = entries_.emplace_back();
    e.grid = this;
    e.index = static_cast<std::uint32_t>(entries_.size() - 1);
    e.agent = r;
  }
  for (Entry& e : entries_)
    if (NPCAgent* a = e.agent.get()) {
      e.watched = &a->transform();
      e.watched->watch(e);
      place(e);
    }
}

void NPCGrid::place(Entry& e) {
  e.position = e.watched->position();
  std::int32_t x = cellOf(e.position.x), z = cellOf(e.position.z);
  if (e.linked && x == e.cx && z == e.cz) return;
  unlink(e);
  e.cx = x;
  e.cz = z;
  e.bucket = bucketOf(x, z);
  e.prev = -1;
  e.next = heads_[e.bucket];
  auto self = static_cast<std::int32_t>(e.index);
  if (e.next >= 0) entries_[static_cast<std::size_t>(e.next)].prev = self;
  heads_[e.bucket] = self;
  e.linked = true;
}

void NPCGrid::unlink(Entry& e) {
  if (!e.linked) return;
  if (e.prev >= 0)
    entries_[static_cast<std::size_t>(e.prev)].next = e.next;
  else
    heads_[e.bucket] = e.next;
  if (e.next >= 0) entries_[static_cast<std::size_t>(e.next)].prev = e.prev;
  e.linked = false;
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
      unlink(e);
  }
  moved_.clear();
}

}  // namespace vantor

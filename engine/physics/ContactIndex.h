// ContactIndex: the physics step's map from a contact's pair key to its slot in the contact
// list, kept as one sorted array. Contacts begin and end all the time during a run; a node map
// allocated for every new one, while the array stops reaching the heap once it has held as many
// contacts as the level gets. Lookups are binary searches; inserting and erasing move the
// entries after the place (contacts number in the tens). Owned by Physics; nothing per frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ContactIndex {
 public:
  // The slot of key, or nullptr (valid until the next Set or Erase).
  const size_t* Find(uint64_t key) const {
    auto it = LowerBound(key);
    return it != entries_.end() && it->key == key ? &it->slot : nullptr;
  }
  bool Contains(uint64_t key) const { return Find(key) != nullptr; }
  // Sets the slot of key, adding the key when it is new.
  void Set(uint64_t key, size_t slot) {
    auto it = LowerBound(key);
    if (it != entries_.end() && it->key == key)
      entries_[static_cast<size_t>(it - entries_.begin())].slot = slot;
    else
      entries_.insert(it, Entry{key, slot});
  }
  // Removes key if it is there.
  void Erase(uint64_t key) {
    auto it = LowerBound(key);
    if (it != entries_.end() && it->key == key) entries_.erase(it);
  }
  size_t size() const { return entries_.size(); }
  void Reserve(size_t contacts) { entries_.reserve(contacts); }

 private:
  struct Entry {
    uint64_t key;
    size_t slot;
  };
  std::vector<Entry>::const_iterator LowerBound(uint64_t key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& e, uint64_t k) { return e.key < k; });
  }
  std::vector<Entry> entries_;
};

}  // namespace engine

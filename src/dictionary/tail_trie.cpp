/*
 * Grows a byte trie inside one hash map, where an edge is a node number and a byte packed together
 * and the root is node 0. Adding a key creates the missing part of its path; a lookup walks the
 * same edges and keeps the deepest node where a key ends.
 */
#include "dictionary/tail_trie.h"

namespace vx {

void TailTrie::add(std::string_view key, std::uint32_t entry) {
  if (key.empty()) return;
  firstBytes_[static_cast<unsigned char>(key[0])] = true;
  std::uint32_t node = 0;
  for (char byte : key) {
    // A new node takes the current size of entries_ as its number, so the push_back must follow at
    // once.
    auto [child, added] = children_.try_emplace(edge(node, static_cast<unsigned char>(byte)),
                                                static_cast<std::uint32_t>(entries_.size()));
    if (added) entries_.push_back(0);
    node = child->second;
  }
  entries_[node] = entry;
}

KeyMatch TailTrie::longestAt(std::string_view text, std::size_t at) const {
  if (at >= text.size() || !firstBytes_[static_cast<unsigned char>(text[at])]) return {};
  KeyMatch best;
  std::uint32_t node = 0;
  for (std::size_t next = at; next < text.size(); ++next) {
    auto child = children_.find(edge(node, static_cast<unsigned char>(text[next])));
    if (child == children_.end()) break;
    node = child->second;
    if (entries_[node] != 0) best = {static_cast<std::uint32_t>(next - at + 1), entries_[node]};
  }
  return best;
}

}  // namespace vx

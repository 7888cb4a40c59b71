/*
 * Builds the tokenizer's DFA from the grammar's token definitions in four steps. Each token-kind
 * symbol becomes a chain of NFA states hung off a shared start state 0 by epsilon moves. Subset
 * construction turns the reachable sets of NFA states into raw states, each with a 256-entry byte
 * table, and Minimize merges raw states that behave alike. BuildDfa then renumbers the merged
 * blocks breadth-first and folds each byte table into edges, starting from raw state 0, which is
 * the closure of NFA state 0.
 */
#include "dfa_builder.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace quadrata::lalrgen {

namespace {

// accept is the index of the grammar symbol this state accepts, -1 for none; moves pairs a byte
// set with the state that set leads to.
struct NfaState {
  std::vector<int> epsilon;
  std::vector<std::pair<ByteSet, int>> moves;
  int accept = -1;
};

class Nfa {
 public:
  int Add() {
    states_.emplace_back();
    return static_cast<int>(states_.size()) - 1;
  }
  NfaState& operator[](int s) { return states_[static_cast<std::size_t>(s)]; }
  const NfaState& operator[](int s) const { return states_[static_cast<std::size_t>(s)]; }

  // Every state reachable through epsilon moves, sorted.
  std::vector<int> Closure(std::vector<int> seeds) const {
    // A stack walk over epsilon moves; the std::set both stops repeats and returns the states
    // sorted, so equal closures compare equal as keys of SubsetConstruction's map.
    std::set<int> seen(seeds.begin(), seeds.end());
    while (!seeds.empty()) {
      int s = seeds.back();
      seeds.pop_back();
      for (int t : (*this)[s].epsilon)
        if (seen.insert(t).second) seeds.push_back(t);
    }
    return {seen.begin(), seen.end()};
  }

 private:
  std::vector<NfaState> states_;
};

// Each item gets its own pair of states joined by epsilon moves, so loops of one item can never
// reach into the next.
void AddToken(Nfa& nfa, int start, const Symbol& symbol, int index) {
  // For a definition "ab*": start -> f1 -a-> t1 -> f2 -b-> t2, with f2 -> t2 so b may be skipped
  // and t2 -> f2 so it may repeat; t2 accepts the symbol.
  int current = start;
  for (const CharItem& item : symbol.definition) {
    int from = nfa.Add();
    int to = nfa.Add();
    nfa[current].epsilon.push_back(from);
    nfa[from].moves.push_back({item.bytes, to});
    if (item.repeat == '?' || item.repeat == '*') nfa[from].epsilon.push_back(to);
    if (item.repeat == '+' || item.repeat == '*') nfa[to].epsilon.push_back(from);
    current = to;
  }
  nfa[current].accept = index;
}

struct RawDfa {
  std::vector<int> accept;
  std::vector<std::vector<int>> next;  // [state][byte], -1 none
};

bool SubsetConstruction(const Grammar& grammar, const Nfa& nfa, RawDfa& raw, std::string& error) {
  std::map<std::vector<int>, int> known;
  std::deque<std::vector<int>> work;
  // intern gives each new state set the next id, a row of 256 entries set to -1 and one place in
  // the queue; a set seen before just returns its id, so each set is expanded once.
  auto intern = [&](const std::vector<int>& set) -> int {
    auto found = known.find(set);
    if (found != known.end()) return found->second;
    int id = static_cast<int>(raw.accept.size());
    known.emplace(set, id);
    raw.accept.push_back(-1);
    raw.next.emplace_back(256, -1);
    work.push_back(set);
    return id;
  };
  intern(nfa.Closure({0}));
  while (!work.empty()) {
    std::vector<int> set = work.front();
    work.pop_front();
    int id = known.at(set);
    // There is no priority between tokens: one state set holding accepting states of two different
    // symbols fails the whole build.
    for (int s : set) {
      int accept = nfa[s].accept;
      if (accept < 0) continue;
      int& mine = raw.accept[static_cast<std::size_t>(id)];
      if (mine >= 0 && mine != accept) {
        error = "tokens " + grammar.symbols[static_cast<std::size_t>(mine)].name + " and " +
                grammar.symbols[static_cast<std::size_t>(accept)].name + " accept the same text";
        return false;
      }
      mine = accept;
    }
    for (int byte = 0; byte < 256; ++byte) {
      std::vector<int> seeds;
      for (int s : set)
        for (const auto& [bytes, target] : nfa[s].moves)
          if (bytes.test(static_cast<std::size_t>(byte))) seeds.push_back(target);
      if (seeds.empty()) continue;
      int target = intern(nfa.Closure(seeds));
      raw.next[static_cast<std::size_t>(id)][static_cast<std::size_t>(byte)] = target;
    }
  }
  return true;
}

// Partition refinement (Moore): states stay together while they accept the same symbol and every
// byte leads both into the same block.
std::vector<int> Minimize(const RawDfa& raw) {
  // The first partition is by accept value, -1 for non-accepting; a signature adds the block of
  // each byte's target, -2 for no edge. Refinement only splits blocks, so a round that ends with
  // as many blocks as the round before is final; since blocks starts at 0, at least two rounds
  // run.
  std::size_t n = raw.accept.size();
  std::vector<int> block(n);
  for (std::size_t s = 0; s < n; ++s) block[s] = raw.accept[s];
  std::size_t blocks = 0;
  while (true) {
    std::map<std::vector<int>, int> signatures;
    std::vector<int> refined(n);
    for (std::size_t s = 0; s < n; ++s) {
      std::vector<int> signature;
      signature.reserve(257);
      signature.push_back(block[s]);
      for (int target : raw.next[s])
        signature.push_back(target < 0 ? -2 : block[static_cast<std::size_t>(target)]);
      auto inserted = signatures.emplace(signature, static_cast<int>(signatures.size()));
      refined[s] = inserted.first->second;
    }
    bool stable = signatures.size() == blocks;
    blocks = signatures.size();
    block = refined;
    if (stable) return block;
  }
}

}  // namespace

bool BuildDfa(const Grammar& grammar, std::vector<DfaState>& dfa, std::string& error) {
  Nfa nfa;
  int start = nfa.Add();
  for (std::size_t s = 0; s < grammar.symbols.size(); ++s)
    if (IsTokenKind(grammar.symbols[s].kind)) AddToken(nfa, start, grammar.symbols[s], static_cast<int>(s));
  RawDfa raw;
  if (!SubsetConstruction(grammar, nfa, raw, error)) return false;
  std::vector<int> block = Minimize(raw);

  // Renumber the blocks breadth-first from the start, following bytes in ascending order.
  std::map<int, int> number;
  std::vector<int> representative;
  std::deque<int> work;
  // Edges come from the first raw state reached in each block only; that is enough because every
  // state of a block has the same accept value and leads, byte for byte, into the same blocks.
  auto visit = [&](int rawState) {
    int b = block[static_cast<std::size_t>(rawState)];
    if (number.count(b) != 0) return number.at(b);
    int id = static_cast<int>(representative.size());
    number[b] = id;
    representative.push_back(rawState);
    work.push_back(rawState);
    return id;
  };
  visit(0);
  dfa.clear();
  while (!work.empty()) {
    int rawState = work.front();
    work.pop_front();
    DfaState state;
    state.accept = raw.accept[static_cast<std::size_t>(rawState)];
    std::map<int, std::size_t> edgeOf;  // target -> position in state.edges
    // Bytes are scanned upward, so each edge's string is ascending and edges appear in order of
    // their lowest byte; edgeOf gathers all bytes that reach one target into a single edge.
    for (int byte = 0; byte < 256; ++byte) {
      int target = raw.next[static_cast<std::size_t>(rawState)][static_cast<std::size_t>(byte)];
      if (target < 0) continue;
      int id = visit(target);
      auto found = edgeOf.find(id);
      if (found == edgeOf.end()) {
        edgeOf[id] = state.edges.size();
        state.edges.push_back({id, std::string()});
        found = edgeOf.find(id);
      }
      state.edges[found->second].second.push_back(static_cast<char>(byte));
    }
    dfa.push_back(state);
  }
  return true;
}

}  // namespace quadrata::lalrgen

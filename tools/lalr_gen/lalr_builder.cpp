/*
 * Builds LALR(1) parse tables from a Grammar in four phases that Run calls in order, each reading
 * the members the previous one fills. The rules are copied and extended with S' ::= start, then
 * nullable and FIRST sets are computed. Next comes the LR(0) collection: sorted kernels in
 * kernels_ and per-state transitions in transitions_. Kernel lookaheads are then propagated to a
 * fixed point through repeated LR(1) closures. Finally each state's shifts, gotos, reductions and
 * accept become an action list, and any conflict stops the build with a message.
 */
#include "lalr_builder.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace quadrata::lalrgen {

namespace {

// Lookahead set over the grammar's symbols.
class SymbolSet {
 public:
  // One bit per symbol in 64-bit words; for example, size 70 gives (70+63)/64 = 2 words. Insert
  // and Contains expect s below the size given here.
  explicit SymbolSet(std::size_t size = 0) : words_((size + 63) / 64, 0) {}
  void Insert(int s) { words_[static_cast<std::size_t>(s) / 64] |= Bit(s); }
  bool Contains(int s) const { return (words_[static_cast<std::size_t>(s) / 64] & Bit(s)) != 0; }
  // Adds every member of other; true when something was new.
  bool Merge(const SymbolSet& other) {
    bool grew = false;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      std::uint64_t merged = words_[i] | other.words_[i];
      grew = grew || merged != words_[i];
      words_[i] = merged;
    }
    return grew;
  }

 private:
  static std::uint64_t Bit(int s) { return std::uint64_t{1} << (static_cast<unsigned>(s) % 64); }
  std::vector<std::uint64_t> words_;
};

// An LR(0) item: a rule index and a dot position within its symbols. The defaulted ordering (rule,
// then dot) lets items key std::set and std::map, and makes a sorted kernel a unique key for a
// state.
struct Item {
  int rule;
  int dot;
  auto operator<=>(const Item&) const = default;
};

class Builder {
 public:
  // The augmented rule gets index rules.size(), and its head gets index symbolCount_, one past the
  // grammar's last symbol. If several symbols are kEndOfFile, the last one becomes eof_; with
  // none, eof_ keeps 0.
  explicit Builder(const Grammar& grammar) : grammar_(grammar) {
    symbolCount_ = grammar.symbols.size();
    rules_ = grammar.rules;
    augmented_ = static_cast<int>(rules_.size());
    Rule start;
    start.head = static_cast<int>(symbolCount_);  // S', outside the grammar's symbols
    start.symbols = {grammar.start};
    rules_.push_back(start);
    for (std::size_t s = 0; s < symbolCount_; ++s)
      if (grammar.symbols[s].kind == SymbolKind::kEndOfFile) eof_ = static_cast<int>(s);
  }

  bool Run(std::vector<LalrState>& out, std::string& error) {
    ComputeFirstSets();
    BuildLr0();
    PropagateLookaheads();
    return MakeActions(out, error);
  }

 private:
  // Index symbolCount_ counts as a nonterminal because it is the augmented head S', which has no
  // entry in grammar_.symbols.
  bool IsNonterminal(int s) const {
    return s == static_cast<int>(symbolCount_) ||
           grammar_.symbols[static_cast<std::size_t>(s)].kind == SymbolKind::kNonterminal;
  }
  const Rule& RuleAt(int r) const { return rules_[static_cast<std::size_t>(r)]; }
  // Returns -1 when the dot is past the last symbol; callers read that as a complete item that
  // reduces.
  int AfterDot(const Item& item) const {
    const Rule& rule = RuleAt(item.rule);
    return item.dot < static_cast<int>(rule.symbols.size()) ? rule.symbols[static_cast<std::size_t>(item.dot)]
                                                            : -1;
  }

  // Terminals and the other token kinds start with FIRST equal to themselves. The loop then
  // repeats over the grammar's own rules until no set or nullable flag changes; the augmented rule
  // is excluded because S' has no slot in first_. For each rule, FIRST of the body is merged into
  // the head up to and including the first non-nullable symbol. For example, A ::= B c with B
  // nullable gives FIRST(A) ⊇ FIRST(B) ∪ {c}. An empty body makes the head nullable at once.
  void ComputeFirstSets() {
    nullable_.assign(symbolCount_, false);
    first_.assign(symbolCount_, SymbolSet(symbolCount_));
    for (std::size_t s = 0; s < symbolCount_; ++s)
      if (!IsNonterminal(static_cast<int>(s))) first_[s].Insert(static_cast<int>(s));
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t r = 0; r < static_cast<std::size_t>(augmented_); ++r) {
        const Rule& rule = rules_[r];
        auto head = static_cast<std::size_t>(rule.head);
        bool allNullable = true;
        for (int s : rule.symbols) {
          changed = first_[head].Merge(first_[static_cast<std::size_t>(s)]) || changed;
          if (!nullable_[static_cast<std::size_t>(s)]) {
            allNullable = false;
            break;
          }
        }
        if (allNullable && !nullable_[head]) {
          nullable_[head] = true;
          changed = true;
        }
      }
    }
  }

  // LR(0) closure of a kernel, kernel items first and then the added items in discovery order.
  std::vector<Item> Closure(const std::vector<Item>& kernel) const {
    // The loop walks items while appending to it, so added items are closed in turn; seen makes
    // each rule's start item appear once.
    std::vector<Item> items = kernel;
    std::set<Item> seen(kernel.begin(), kernel.end());
    for (std::size_t i = 0; i < items.size(); ++i) {
      int next = AfterDot(items[i]);
      if (next < 0 || !IsNonterminal(next)) continue;
      for (std::size_t r = 0; r < rules_.size(); ++r) {
        if (rules_[r].head != next) continue;
        Item added{static_cast<int>(r), 0};
        if (seen.insert(added).second) items.push_back(added);
      }
    }
    return items;
  }

  // States are numbered breadth-first from state 0, whose kernel is S' ::= . start. transitions_
  // grows in step with the loop, so transitions_[s] belongs to kernels_[s].
  void BuildLr0() {
    std::map<std::vector<Item>, int> known;
    known[{Item{augmented_, 0}}] = 0;
    kernels_.push_back({Item{augmented_, 0}});
    for (std::size_t state = 0; state < kernels_.size(); ++state) {
      std::vector<Item> items = Closure(kernels_[state]);
      std::map<int, std::vector<Item>> moves;
      for (const Item& item : items) {
        int next = AfterDot(item);
        if (next >= 0) moves[next].push_back(Item{item.rule, item.dot + 1});
      }
      std::map<int, int> transitions;
      for (auto& [symbol, kernel] : moves) {  // in symbol index order
        // Sorting makes one item set map to one state whatever order the moves arrived in.
        // PropagateLookaheads also relies on sorted kernels for its binary search.
        std::sort(kernel.begin(), kernel.end());
        auto found = known.find(kernel);
        int target;
        if (found == known.end()) {
          target = static_cast<int>(kernels_.size());
          known[kernel] = target;
          kernels_.push_back(kernel);
        } else {
          target = found->second;
        }
        transitions[symbol] = target;
      }
      transitions_.push_back(transitions);
    }
  }

  // LR(1) closure of one state with the current kernel lookaheads.
  std::map<Item, SymbolSet> Lr1Closure(std::size_t state) const {
    std::map<Item, SymbolSet> items;
    std::deque<Item> work;
    for (std::size_t k = 0; k < kernels_[state].size(); ++k) {
      items.emplace(kernels_[state][k], lookaheads_[state][k]);
      work.push_back(kernels_[state][k]);
    }
    while (!work.empty()) {
      Item item = work.front();
      work.pop_front();
      int next = AfterDot(item);
      if (next < 0 || !IsNonterminal(next)) continue;
      // FIRST of what follows the nonterminal, plus the item's own lookahead when that can vanish.
      SymbolSet follow(symbolCount_);
      const Rule& rule = RuleAt(item.rule);
      bool restNullable = true;
      for (std::size_t i = static_cast<std::size_t>(item.dot) + 1; i < rule.symbols.size(); ++i) {
        auto s = static_cast<std::size_t>(rule.symbols[i]);
        follow.Merge(first_[s]);
        if (!nullable_[s]) {
          restNullable = false;
          break;
        }
      }
      // Reads the item's current set, including anything merged since it was queued.
      if (restNullable) follow.Merge(items.at(item));
      for (std::size_t r = 0; r < rules_.size(); ++r) {
        if (rules_[r].head != next) continue;
        Item added{static_cast<int>(r), 0};
        auto found = items.find(added);
        if (found == items.end()) {
          items.emplace(added, follow);
          work.push_back(added);
        } else if (found->second.Merge(follow)) {
          work.push_back(added);
        }
      }
    }
    return items;
  }

  // lookaheads_[s][k] parallels kernels_[s][k]. Only the S' kernel item is seeded, with eof_. Each
  // pass closes every state and carries each non-complete item's lookahead to its dot-advanced
  // copy in the target kernel. Passes repeat until a whole pass adds nothing.
  void PropagateLookaheads() {
    lookaheads_.clear();
    for (const auto& kernel : kernels_) lookaheads_.emplace_back(kernel.size(), SymbolSet(symbolCount_));
    lookaheads_[0][0].Insert(eof_);
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t state = 0; state < kernels_.size(); ++state) {
        for (const auto& [item, lookahead] : Lr1Closure(state)) {
          int next = AfterDot(item);
          if (next < 0) continue;
          auto target = static_cast<std::size_t>(transitions_[state].at(next));
          const std::vector<Item>& kernel = kernels_[target];
          Item moved{item.rule, item.dot + 1};
          // The advanced item is always in the target kernel, because BuildLr0 built that kernel
          // from these same moves; lower_bound finds its position in the sorted vector.
          auto at = static_cast<std::size_t>(std::lower_bound(kernel.begin(), kernel.end(), moved) -
                                             kernel.begin());
          changed = lookaheads_[target][at].Merge(lookahead) || changed;
        }
      }
    }
  }

  // Yields text such as "rule 3 (<text>)", or "accept" for the augmented rule.
  std::string Describe(int rule) const {
    return rule == augmented_ ? "accept" : "rule " + std::to_string(rule) + " (" + RuleAt(rule).text + ")";
  }

  // Shift and goto come from the transitions; complete items add a reduce, or accept for the
  // augmented rule, on each symbol in their lookahead. Lookaheads hold only non-nonterminal
  // symbols, so a clash is with a shift or an earlier reduce/accept. reducer remembers which rule
  // took the symbol so both sides can be named, e.g. "state 7, lookahead else: shift-reduce
  // conflict with rule 4 (...)".
  bool MakeActions(std::vector<LalrState>& out, std::string& error) {
    out.assign(kernels_.size(), LalrState());
    for (std::size_t state = 0; state < kernels_.size(); ++state) {
      std::map<int, LalrAction> actions;
      for (const auto& [symbol, target] : transitions_[state]) {
        if (symbol == static_cast<int>(symbolCount_)) continue;
        actions[symbol] = {symbol, IsNonterminal(symbol) ? ActionKind::kGoto : ActionKind::kShift, target};
      }
      std::map<int, int> reducer;  // lookahead -> rule, to name both sides of a conflict
      for (const auto& [item, lookahead] : Lr1Closure(state)) {
        if (AfterDot(item) >= 0) continue;
        for (std::size_t s = 0; s < symbolCount_; ++s) {
          int symbol = static_cast<int>(s);
          if (!lookahead.Contains(symbol)) continue;
          LalrAction action = item.rule == augmented_ ? LalrAction{symbol, ActionKind::kAccept, 0}
                                                      : LalrAction{symbol, ActionKind::kReduce, item.rule};
          auto found = actions.find(symbol);
          if (found != actions.end()) {
            const std::string& name = grammar_.symbols[s].name;
            error = "state " + std::to_string(state) + ", lookahead " + name + ": " +
                    (found->second.kind == ActionKind::kShift
                         ? "shift-reduce conflict with " + Describe(item.rule)
                         : "reduce-reduce conflict between " + Describe(reducer.at(symbol)) + " and " +
                               Describe(item.rule));
            return false;
          }
          actions[symbol] = action;
          reducer[symbol] = item.rule;
        }
      }
      // Iterating std::map emits actions in symbol index order, the order LalrState documents.
      for (const auto& entry : actions) out[state].actions.push_back(entry.second);
    }
    return true;
  }

  const Grammar& grammar_;
  std::size_t symbolCount_ = 0;
  std::vector<Rule> rules_;
  int augmented_ = 0;
  int eof_ = 0;
  std::vector<bool> nullable_;
  std::vector<SymbolSet> first_;
  std::vector<std::vector<Item>> kernels_;
  std::vector<std::map<int, int>> transitions_;
  std::vector<std::vector<SymbolSet>> lookaheads_;
};

}  // namespace

// When it fails, states has already been resized to the state count and may be partly filled;
// error holds the conflict text.
bool BuildLalr(const Grammar& grammar, std::vector<LalrState>& states, std::string& error) {
  Builder builder(grammar);
  return builder.Run(states, error);
}

}  // namespace quadrata::lalrgen

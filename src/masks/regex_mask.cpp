#include "masks/regex_mask.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "masks/regex_grammar_tables.h"
#include "masks/regex_parser.h"

namespace quadrata {

namespace {

// A bound like {100000} on a nested group could ask for gigabytes; no entry field is near this long.
constexpr std::size_t kMaxMaskLength = 65536;

constexpr std::size_t kKeptContexts = 64;
constexpr std::size_t kKeptFrames = 1024;

// What the actions build: the mask so far, a bound's digits, a set's members.
struct MaskContext {
  std::string mask;
  std::string bound;
  std::string setChars;
  bool inSet = false;
  bool inNumber = false;

  void Reset() {
    mask.clear();
    bound.clear();
    setChars.clear();
    inSet = false;
    inNumber = false;
  }
};

// One pending piece of work: run the action of `token` (step 0) or resume it after its children
// (step 1, 2) with the fresh context(s) it opened starting at `fresh`.
struct Frame {
  const Token* token;
  std::uint32_t context;
  std::uint8_t step;
  std::uint32_t fresh;
};

bool IsPlaceholder(char c) { return c == '#' || c == '?' || c == 'A' || c == '&'; }

// Literal "\#", "\&", "\?" count as any character when alternatives are merged. One pass over the
// text, so a backslash produced by one replacement can never pair with the next character.
std::string LiteralsAsAny(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '\\' && (next == '#' || next == '&' || next == '?')) {
      out += '&';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Merges the masks of two alternatives position by position; false when they cannot share one mask.
bool MergeAlternatives(const std::string& left, const std::string& right, std::string& merged) {
  std::string a = LiteralsAsAny(left);
  std::string b = LiteralsAsAny(right);
  if (a.size() != b.size()) return false;
  merged.resize(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) {
      merged[i] = a[i];
    } else if (IsPlaceholder(a[i]) && IsPlaceholder(b[i])) {
      merged[i] = a[i] == '&' || b[i] == '&' ? '&' : 'A';
    } else {
      return false;
    }
  }
  return true;
}

// Set members as 256 bits.
class ByteBits {
 public:
  void Set(unsigned c) { words_[c / 64] |= std::uint64_t{1} << (c % 64); }
  // Every byte from 32 to 127 that is not a member.
  ByteBits PrintableComplement() const {
    ByteBits out;
    out.words_[0] = ~words_[0] & 0xFFFFFFFF00000000u;
    out.words_[1] = ~words_[1];
    return out;
  }
  bool Intersects(const ByteBits& other) const {
    for (std::size_t i = 0; i < 4; ++i)
      if ((words_[i] & other.words_[i]) != 0) return true;
    return false;
  }
  bool Beyond(const ByteBits& other) const {
    for (std::size_t i = 0; i < 4; ++i)
      if ((words_[i] & ~other.words_[i]) != 0) return true;
    return false;
  }
  static ByteBits Range(unsigned first, unsigned last) {
    ByteBits out;
    for (unsigned c = first; c <= last; ++c) out.Set(c);
    return out;
  }
  ByteBits operator|(const ByteBits& other) const {
    ByteBits out;
    for (std::size_t i = 0; i < 4; ++i) out.words_[i] = words_[i] | other.words_[i];
    return out;
  }

 private:
  std::array<std::uint64_t, 4> words_{};
};

// The placeholder for a set: ranges expanded, negation applied, members classified.
char ClassifySet(const std::string& items, bool negated) {
  static const ByteBits kDigits = ByteBits::Range('0', '9');
  static const ByteBits kLetters = ByteBits::Range('A', 'Z') | ByteBits::Range('a', 'z');
  static const ByteBits kAlphanumeric = kDigits | kLetters;
  ByteBits members;
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n;) {
    auto first = static_cast<unsigned char>(items[i]);
    if (i + 2 < n && items[i + 1] == '-' && first < static_cast<unsigned char>(items[i + 2])) {
      auto last = static_cast<unsigned char>(items[i + 2]);
      for (unsigned c = first; c <= last; ++c) members.Set(c);
      i += 3;
    } else {
      members.Set(first);
      ++i;
    }
  }
  if (negated) members = members.PrintableComplement();
  bool letters = members.Intersects(kLetters);
  bool digits = members.Intersects(kDigits);
  if (members.Beyond(kAlphanumeric) || (!letters && !digits)) return '&';
  if (letters && digits) return 'A';
  return letters ? '?' : '#';
}

// Digits without leading zeros, "0" for none.
std::string_view Canonical(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits.empty() ? std::string_view("0") : digits;
}

// The repeat count of a bound text "n", "n," or "n,m"; false when the two numbers differ.
bool BoundCount(std::string_view bound, std::size_t& count) {
  std::size_t comma = bound.find(',');
  std::string_view first = Canonical(bound.substr(0, comma));
  if (comma != std::string_view::npos && first != Canonical(bound.substr(comma + 1))) return false;
  count = 0;
  for (char d : first) {
    count = count * 10 + static_cast<std::size_t>(d - '0');
    if (count > kMaxMaskLength) break;  // saturates: anything this large is refused anyway
  }
  return true;
}

// Walks the parse tree with an explicit stack of frames and a stack of contexts, so that the depth of
// the pattern's nesting never reaches the machine stack.
class MaskTranslator {
 public:
  bool Translate(const Token& root, std::string& mask) {
    frames_.clear();
    top_ = 0;
    std::uint32_t rootContext = Fresh();
    frames_.push_back({&root, rootContext, 0, 0});
    bool ok = true;
    while (ok && !frames_.empty()) {
      Frame frame = frames_.back();
      frames_.pop_back();
      ok = frame.step == 0 ? Start(frame) : Resume(frame);
    }
    if (ok) mask = std::move(contexts_[rootContext].mask);
    // A deeply nested pattern leaves big stacks behind; a thread keeps only what usual ones need.
    if (contexts_.size() > kKeptContexts) {
      contexts_.resize(kKeptContexts);
      contexts_.shrink_to_fit();
    }
    if (frames_.capacity() > kKeptFrames) std::vector<Frame>().swap(frames_);
    return ok;
  }

 private:
  std::uint32_t Fresh() {
    if (top_ == contexts_.size()) contexts_.emplace_back();
    contexts_[top_].Reset();
    return static_cast<std::uint32_t>(top_++);
  }
  MaskContext& At(std::uint32_t index) { return contexts_[index]; }

  static const Token* Child(const Token* token, std::size_t i) {
    return i < token->children.size() ? token->children[i] : nullptr;
  }
  // The first byte (or, for an escape, the second) of the terminal under a leaf rule.
  static bool LeafChar(const Token* token, std::size_t at, char& c) {
    const Token* leaf = Child(token, 0);
    if (leaf == nullptr || leaf->text.size() <= at) return false;
    c = leaf->text[at];
    return true;
  }

  bool Run(const Token* token, std::uint32_t context) {
    if (token == nullptr) return false;
    frames_.push_back({token, context, 0, 0});
    return true;
  }
  void Then(const Frame& frame, std::uint8_t step, std::uint32_t fresh) {
    frames_.push_back({frame.token, frame.context, step, fresh});
  }

  bool Start(const Frame& frame) {
    const Token* t = frame.token;
    if (t->rule < 0) return true;  // a terminal: its meaning belongs to the rule above it
    MaskContext& ctx = At(frame.context);
    char c = 0;
    using enum RegexRule;
    // No default: a rule added to the grammar does not compile until it is given an action here.
    switch (const auto rule = static_cast<RegexRule>(t->rule)) {
      case kNlOptNewLine:
      case kNlOptEmpty:
      case kTermDollar:
      case kTermCircumflex:
      case kControlTab:
      case kControlFormFeed:
      case kControlBell:
      case kControlLowerCase:
      case kControlUpperCase:
      case kControlQuote:
      case kControlEnd:
      case kControlEscape:
      case kControlNewLine:
      case kControlReturn:
      case kControlLowerNext:
      case kControlUpperNext:
        return true;
      case kRegex:
      case kReExpressions:
      case kExpressionsOne:
      case kExpressionGroup:
      case kGroupTerm:
      case kTermChar:
      case kBoundExact:
      case kCharNonMeta:
      case kCharEscaped:
      case kNonMetaDigit:
      case kEscapedMeta:
      case kEscapedControl:
      case kSetPositive:
      case kSetNegative:
      case kSetItemsOne:
      case kSetItemChar:
      case kNumOne:
        return Run(Child(t, 0), frame.context);
      case kExpressionsAppend:
      case kSetItemsAppend:
      case kNumAppend:
        return Run(Child(t, 1), frame.context) && Run(Child(t, 0), frame.context);
      case kExpressionStar:
      case kExpressionPlus:
      case kExpressionQuestion:
        return false;
      case kExpressionBound: {
        std::uint32_t group = Fresh();
        Then(frame, 1, group);
        return Run(Child(t, 0), group);
      }
      case kGroupParens: {
        std::uint32_t inner = Fresh();
        Then(frame, 1, inner);
        return Run(Child(t, 1), inner);
      }
      case kReAlternatives: {
        std::uint32_t left = Fresh();
        std::uint32_t right = Fresh();
        Then(frame, 1, left);
        return Run(Child(t, 2), right) && Run(Child(t, 0), left);
      }
      case kTermPeriod:
        ctx.mask += '&';
        return true;
      case kTermComma:
        ctx.mask += ',';
        return true;
      case kTermRBrace:
        ctx.mask += '}';
        return true;
      case kTermSet:
        ctx.inSet = true;
        Then(frame, 1, 0);
        return Run(Child(t, 0), frame.context);
      case kBoundAtLeast:
      case kBoundRange:
        if (rule == kBoundRange && !Run(Child(t, 2), frame.context)) return false;
        Then(frame, 1, 0);
        return Run(Child(t, 0), frame.context);
      case kNonMetaCharacter:
        if (!LeafChar(t, 0, c)) return false;
        if (ctx.inSet) {
          ctx.setChars += c;
        } else {
          if (c == '#' || c == '&') ctx.mask += '\\';
          ctx.mask += c;
        }
        return true;
      case kNonMetaLetter:
        if (!LeafChar(t, 0, c)) return false;
        if (ctx.inSet)
          ctx.setChars += c;
        else
          ctx.mask += '?';
        return true;
      case kDigit:
        if (!LeafChar(t, 0, c)) return false;
        if (ctx.inNumber)
          ctx.bound += c;
        else if (ctx.inSet)
          ctx.setChars += c;
        else
          ctx.mask += '#';
        return true;
      case kMetaPeriod:
      case kMetaCircumflex:
      case kMetaDollar:
      case kMetaQuestion:
      case kMetaStar:
      case kMetaPlus:
      case kMetaPipe:
      case kMetaLBracket:
      case kMetaLParen:
      case kMetaRParen:
      case kMetaBackslash:
      case kMetaLBrace:
        if (!LeafChar(t, 1, c)) return false;
        if (ctx.inSet)
          ctx.setChars += c;
        else if (c == '?')
          ctx.mask += "\\?";
        else
          ctx.mask += c;
        return true;
      case kPosSetItems:
      case kPosSetBracketFirst:
      case kNegSetItems:
      case kNegSetBracketFirst:
        // "[]" and "[^]" open a set whose first member is "]".
        ctx.setChars.clear();
        if (rule == kPosSetBracketFirst || rule == kNegSetBracketFirst) ctx.setChars += ']';
        ctx.inSet = true;
        Then(frame, 1, 0);
        return Run(Child(t, 1), frame.context);
      case kPosSetBracketOnly:
      case kNegSetBracketOnly:
        ctx.mask += '&';
        return true;
      case kSetItemPeriod:
      case kSetItemPlus:
      case kSetItemStar:
      case kSetItemQuestion:
      case kSetItemPipe:
      case kSetItemCircumflex:
      case kSetItemComma:
      case kSetItemRBrace:
        if (!LeafChar(t, 0, c)) return false;
        if (ctx.inSet) ctx.setChars += c;
        return true;
    }
    return false;
  }

  bool Resume(const Frame& frame) {
    const Token* t = frame.token;
    using enum RegexRule;
    switch (const auto rule = static_cast<RegexRule>(t->rule)) {
      case kExpressionBound:
        if (frame.step == 1) {
          MaskContext& group = At(frame.fresh);
          At(frame.context).mask += group.mask;
          group.inNumber = true;
          group.bound.clear();
          Then(frame, 2, frame.fresh);
          return Run(Child(t, 2), frame.fresh);
        } else {
          MaskContext& group = At(frame.fresh);
          group.inNumber = false;
          std::size_t count = 0;
          if (!BoundCount(group.bound, count)) return false;
          std::string& mask = At(frame.context).mask;
          if (count >= 2 && !group.mask.empty()) {
            if (count - 1 > (kMaxMaskLength - std::min(mask.size(), kMaxMaskLength)) / group.mask.size())
              return false;
            for (std::size_t i = 1; i < count; ++i) mask += group.mask;
          }
          --top_;
          return true;
        }
      case kGroupParens:
        At(frame.context).mask += At(frame.fresh).mask;
        --top_;
        return true;
      case kReAlternatives: {
        std::string merged;
        if (!MergeAlternatives(At(frame.fresh).mask, At(frame.fresh + 1).mask, merged)) return false;
        At(frame.context).mask = std::move(merged);
        top_ -= 2;
        return true;
      }
      case kTermSet:
        At(frame.context).inSet = false;
        return true;
      case kBoundAtLeast:
      case kBoundRange:
        At(frame.context).bound += ',';
        return true;
      case kPosSetItems:
      case kPosSetBracketFirst:
      case kNegSetItems:
      case kNegSetBracketFirst: {
        MaskContext& ctx = At(frame.context);
        ctx.mask += ClassifySet(ctx.setChars, rule == kNegSetItems || rule == kNegSetBracketFirst);
        ctx.setChars.clear();
        ctx.inSet = false;
        return true;
      }
      default:
        return false;
    }
  }

  std::vector<MaskContext> contexts_;
  std::size_t top_ = 0;
  std::vector<Frame> frames_;
};

}  // namespace

bool RegexToMask(std::string_view regex, std::string& mask) {
  mask.clear();
  if (regex.empty()) return false;
  ParseResult parsed = ParseRegex(regex.data(), regex.size(), false, 0);
  if (parsed.status != ParseStatus::kAccepted || parsed.tree.Empty()) return false;
  // One translator per thread keeps its stacks' capacity from pattern to pattern.
  thread_local MaskTranslator translator;
  std::string result;
  if (!translator.Translate(*parsed.tree.Root(), result)) return false;
  mask = std::move(result);
  return true;
}

}  // namespace quadrata

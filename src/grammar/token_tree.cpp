/*
 * Provides parse-tree storage in growing blocks. Take hands out n contiguous elements from the
 * last block and starts a new block when that block lacks room. Because a block never grows past
 * the capacity it reserved, pointers handed out earlier stay valid. Clear and the move operations
 * drop or hand over whole block lists at once.
 */
#include "grammar/token_tree.h"

#include <algorithm>
#include <utility>

namespace quadrata {

namespace {
constexpr std::size_t kFirstBlock = 64;
constexpr std::size_t kLargestBlock = 16384;
}  // namespace

template <typename T>
T* TokenTree::Blocks<T>::Take(std::size_t n) {
  // Block sizes go 64, 128, 256 and so on up to 16384. A larger request gets a block of its own
  // size; for example, n = 20000 after a 16384 block gets a 20000 block.
  if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < n) {
    // Blocks double up to a limit, so small parses allocate little and huge ones not too often.
    std::size_t size = blocks.empty() ? kFirstBlock : std::min(blocks.back().capacity() * 2, kLargestBlock);
    blocks.emplace_back();
    blocks.back().reserve(std::max(size, n));
  }
  std::vector<T>& block = blocks.back();
  // Growing within the reserved capacity value-initializes the new elements without reallocating,
  // so earlier pointers still reach live elements.
  block.resize(block.size() + n);
  return block.data() + block.size() - n;
}

TokenTree::TokenTree(TokenTree&& other) noexcept
    : tokens_(std::exchange(other.tokens_, {})),
      children_(std::exchange(other.children_, {})),
      tokenCount_(std::exchange(other.tokenCount_, 0)),
      root_(std::exchange(other.root_, nullptr)) {}

TokenTree& TokenTree::operator=(TokenTree&& other) noexcept {
  if (this != &other) {
    tokens_ = std::exchange(other.tokens_, {});
    children_ = std::exchange(other.children_, {});
    tokenCount_ = std::exchange(other.tokenCount_, 0);
    root_ = std::exchange(other.root_, nullptr);
  }
  return *this;
}

Token* TokenTree::NewToken() {
  ++tokenCount_;
  return tokens_.Take(1);
}

std::span<Token*> TokenTree::NewChildren(std::size_t n) {
  // Zero children, as for an empty rule, give an empty span and take no storage.
  if (n == 0) return {};
  return {children_.Take(n), n};
}

void TokenTree::Clear() {
  tokens_ = {};
  children_ = {};
  tokenCount_ = 0;
  root_ = nullptr;
}

void FreeTokenTree(TokenTree& tree) { tree.Clear(); }

}  // namespace quadrata

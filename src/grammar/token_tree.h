#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quadrata {

// A node of a parse tree: a terminal as read (rule -1, its text) or a reduction with one child per
// right-hand symbol of its rule. Line and column count from 1.
struct Token {
  int rule = -1;
  int symbol = 0;
  std::string text;
  int line = 1;
  int column = 1;
  std::span<Token* const> children;
};

// Owns every token of one parse. Tokens live in blocks the tree releases at once, so freeing never
// walks the tree: a pattern nested a hundred thousand levels deep frees like a flat one.
class TokenTree {
 public:
  TokenTree() = default;
  TokenTree(TokenTree&& other) noexcept;
  TokenTree& operator=(TokenTree&& other) noexcept;
  TokenTree(const TokenTree&) = delete;
  TokenTree& operator=(const TokenTree&) = delete;

  const Token* Root() const { return root_; }
  bool Empty() const { return root_ == nullptr; }
  std::size_t TokenCount() const { return tokenCount_; }
  void Clear();

  // Building, for the parser: a new token owned by this tree, storage for n child pointers, and the
  // root. Pointers stay valid until Clear() or destruction.
  Token* NewToken();
  std::span<Token*> NewChildren(std::size_t n);
  void SetRoot(Token* root) { root_ = root; }

 private:
  // Storage that never moves what it handed out: each block is reserved once and only filled up to
  // its capacity, so tokens are constructed as they are taken, not a block at a time.
  template <typename T>
  struct Blocks {
    std::vector<std::vector<T>> blocks;
    T* Take(std::size_t n);
  };

  Blocks<Token> tokens_;
  Blocks<Token*> children_;
  std::size_t tokenCount_ = 0;
  Token* root_ = nullptr;
};

// Releases a tree's tokens; the tree is empty afterwards.
void FreeTokenTree(TokenTree& tree);

}  // namespace quadrata

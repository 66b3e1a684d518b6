// The one scope guard of the program: undoes a temporary change however the scope is left.
#pragma once

#include <utility>

namespace plumpsel {

/// Runs `undo` when it goes out of scope, also while an error unwinds it. The state flags of a
/// running action (busy, a computer move under way, the "Computer" button switched off for the
/// move) must be set back on every path out, and a report of the error comes after that.
template <class Undo>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Undo undo) : undo_(std::move(undo)) {}
  ~ScopeExit() { undo_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Undo undo_;
};

/// Sets `variable` to `value` for the guard's lifetime and puts the value it had back afterwards.
template <class T>
[[nodiscard]] auto ScopedValue(T& variable, T value) {
  T before = std::exchange(variable, std::move(value));
  return ScopeExit(
      [&variable, before = std::move(before)]() mutable { variable = std::move(before); });
}

}  // namespace plumpsel

// Where a layer finds the state of the run in progress. The run owns its records (start-up
// builds them and tears them down); while it lasts, a Bound<T> made from the run's record
// makes that record the one the layer's calls use, and gives the previous one back when it
// ends, so a second run after the first finds its own fresh record and nothing of the first.
#pragma once

#include <stdexcept>

namespace bacsim {

template <class State>
class Bound {
 public:
  explicit Bound(State& state) : previous_(current_) { current_ = &state; }
  ~Bound() { current_ = previous_; }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;

  // The record bound last. A call made with none bound is a fault of the caller: nothing
  // may quietly fall back on a record that outlives the runs.
  static State& Current() {
    if (current_ == nullptr) throw std::logic_error("no run's state is bound here");
    return *current_;
  }
  static bool Any() { return current_ != nullptr; }

 private:
  State* previous_;
  static inline State* current_ = nullptr;
};

}  // namespace bacsim

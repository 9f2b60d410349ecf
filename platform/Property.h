// A value with a getter and a setter, so that controls read like the
// toolkit's: grid->Row = 3; int n = grid->RowCount;
#pragma once

#include <functional>
#include <utility>

template <class T> class Property {
public:
  Property(std::function<T()> get, std::function<void(const T &)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  Property(const Property &) = delete;

  // Returns the current value.
  operator T() const { return get_(); }
  // Returns the current value.
  T operator()() const { return get_(); }
  // Sets the value.
  Property &operator=(const T &value) {
    set_(value);
    return *this;
  }
  // Copies another property's value.
  Property &operator=(const Property &other) { return *this = other.get_(); }

private:
  std::function<T()> get_;
  std::function<void(const T &)> set_;
};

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

// A value per index with a getter and a setter, so that indexed properties
// read like the toolkit's: grid->ColWidths[3] = 80; int w = grid->ColWidths[3];
template <class T> class IndexedProperty {
public:
  IndexedProperty(std::function<T(int)> get, std::function<void(int, const T &)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  IndexedProperty(const IndexedProperty &) = delete;
  IndexedProperty &operator=(const IndexedProperty &) = delete;

  // One entry, read or written in place.
  class Item {
  public:
    // Returns the entry's value.
    operator T() const { return owner_.get_(index_); }
    // Sets the entry.
    Item &operator=(const T &value) {
      owner_.set_(index_, value);
      return *this;
    }
    // Copies another entry's value.
    Item &operator=(const Item &other) { return *this = static_cast<T>(other); }
    Item(const Item &) = default;

  private:
    friend class IndexedProperty;
    Item(const IndexedProperty &owner, int index) : owner_(owner), index_(index) {}
    const IndexedProperty &owner_;
    int index_;
  };

  // Returns entry index.
  Item operator[](int index) const { return Item(*this, index); }

private:
  std::function<T(int)> get_;
  std::function<void(int, const T &)> set_;
};

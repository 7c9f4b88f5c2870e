// A set of file or folder row ids as one bit per id, and the SQL functions
// through which a statement fills or tests one without handing each row back
// (a row handed back costs about as much as reading it). Internal to the
// search folder; a set is used by the one thread that owns it.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "util/sqlite.h"

namespace velmor::search {

class IdSet {
 public:
  // Ids from 0 to max_id; others are never held.
  explicit IdSet(std::int64_t max_id);
  void add(std::int64_t id);
  bool contains(std::int64_t id) const;
  // Removes id; true when it was there.
  bool take(std::int64_t id);
  // Ids held.
  std::int64_t size() const { return size_; }
  // Adds every id other holds (a set of the same range).
  void add_all(const IdSet& other);
  // Keeps only the ids other holds too.
  void keep_only(const IdSet& other);
  // Every id held, ascending.
  std::vector<std::int64_t> ids() const;

  // Calls the SQL functions may still make with this set; past it they fail
  // the statement, which stops reading, and over_budget() tells so.
  void set_budget(std::int64_t calls) { budget_ = calls; }
  bool spend() {
    if (budget_ > 0) {
      --budget_;
      return true;
    }
    over_budget_ = true;
    return false;
  }
  bool over_budget() const { return over_budget_; }

 private:
  bool in_range(std::int64_t id) const {
    return id >= 0 && static_cast<std::size_t>(id / 64) < bits_.size();
  }
  std::vector<std::uint64_t> bits_;
  std::int64_t size_ = 0;
  std::int64_t budget_ = std::numeric_limits<std::int64_t>::max();
  bool over_budget_ = false;
};

// Registers on conn, for its statements only (never for triggers or views),
// where set is a parameter bound with bind_id_set:
//   velmor_id_set_has(set, id)            1 when id is held, else 0
//   velmor_id_set_add_all(set, id)        aggregate: adds each id; the rows
//   velmor_id_set_take_all(set, id)       aggregate: removes each id; the ids
//                                         that were held
//   velmor_id_set_count(set, id, held)    aggregate: the ids held (held 1) or
//                                         not held (held 0)
// An aggregate sees only the rows that meet every condition of its statement.
void register_id_set_functions(sqlite::Connection& conn);

// Binds set to parameter index (1-based) as the functions' first argument.
void bind_id_set(sqlite::Statement& stmt, int index, IdSet* set);

}  // namespace velmor::search

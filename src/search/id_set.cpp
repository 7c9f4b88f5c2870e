/*
 * Stores ids as bits in 64-bit words and lets SQL statements test or change the set through four
 * registered functions. bind_id_set passes the set as a typed pointer, bound_set fetches it back,
 * and each call spends one unit of the set's budget before it touches a bit. The three aggregates
 * share counting_step and counting_final and differ in the small step function given as a template
 * argument. Members that change bits keep size_ equal to the number of bits set.
 */
#include "search/id_set.h"

#include <algorithm>
#include <bit>

namespace velmor::search {

namespace {

// SQLite hands a pointer back only under the type name it was bound with, and needs that string to
// stay alive, so both sides use this constant.
constexpr const char* kPointerType = "velmor_id_set";

// Id 130 is bit 2 of word 2. Callers check the range first, as a negative id would give a negative
// shift.
std::size_t word(std::int64_t id) { return static_cast<std::size_t>(id / 64); }
std::uint64_t mask(std::int64_t id) { return std::uint64_t{1} << (id % 64); }

// On null the error is already set on ctx, so callers just return.
IdSet* bound_set(sqlite3_context* ctx, sqlite3_value* value) {
  auto* set = static_cast<IdSet*>(sqlite3_value_pointer(value, kPointerType));
  if (set == nullptr) sqlite3_result_error(ctx, "velmor_id_set: no id set bound", -1);
  return set;
}

// False (and the statement failed) when the set's budget is spent.
bool spend(sqlite3_context* ctx, IdSet& set) {
  if (set.spend()) return true;
  sqlite3_result_error(ctx, "velmor_id_set: budget spent", -1);
  return false;
}

void has_function(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The set is a bound parameter, the same on every row: looked up once.
  auto* set = static_cast<IdSet*>(sqlite3_get_auxdata(ctx, 0));
  // SQLite may discard auxiliary data at any time, so null simply means the set must be looked up
  // again. No destructor is passed, because the set belongs to the caller.
  if (set == nullptr) {
    set = bound_set(ctx, argv[0]);
    if (set == nullptr) return;
    sqlite3_set_auxdata(ctx, 0, set, nullptr);
  }
  if (spend(ctx, *set)) {
    sqlite3_result_int(ctx, set->contains(sqlite3_value_int64(argv[1])) ? 1 : 0);
  }
}

// The aggregates keep the set (looked up on the first row) and the rows
// their step counts.
struct Tally {
  // Null until the first row: SQLite zero-fills the aggregate context when it is first allocated,
  // and no constructor runs.
  IdSet* set;
  std::int64_t n;
};

template <bool (*Step)(IdSet&, sqlite3_value**)>
void counting_step(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* tally = static_cast<Tally*>(sqlite3_aggregate_context(ctx, sizeof(Tally)));
  if (tally == nullptr) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  if (tally->set == nullptr && (tally->set = bound_set(ctx, argv[0])) == nullptr) return;
  if (spend(ctx, *tally->set)) tally->n += Step(*tally->set, argv) ? 1 : 0;
}

void counting_final(sqlite3_context* ctx) {
  // Size 0 allocates nothing, so the pointer is null when no row reached the step, and the result
  // is 0.
  const auto* tally = static_cast<Tally*>(sqlite3_aggregate_context(ctx, 0));
  sqlite3_result_int64(ctx, tally != nullptr ? tally->n : 0);
}

// Counts rows, not new ids: the same id on two rows adds 2 to the result.
bool add_step(IdSet& set, sqlite3_value** argv) {
  set.add(sqlite3_value_int64(argv[1]));
  return true;
}

// A repeated id counts once, since the first row removes it.
bool take_step(IdSet& set, sqlite3_value** argv) { return set.take(sqlite3_value_int64(argv[1])); }

bool count_step(IdSet& set, sqlite3_value** argv) {
  return set.contains(sqlite3_value_int64(argv[1])) == (sqlite3_value_int(argv[2]) != 0);
}

}  // namespace

// Ids 0 to 63 need one word and id 64 a second; a negative max_id is treated as 0.
IdSet::IdSet(std::int64_t max_id)
    : bits_(static_cast<std::size_t>(std::max<std::int64_t>(max_id, 0) / 64 + 1)) {}

void IdSet::add(std::int64_t id) {
  // Skipping an id already held keeps size_ exact.
  if (!in_range(id) || (bits_[word(id)] & mask(id))) return;
  bits_[word(id)] |= mask(id);
  ++size_;
}

bool IdSet::contains(std::int64_t id) const { return in_range(id) && (bits_[word(id)] & mask(id)); }

bool IdSet::take(std::int64_t id) {
  if (!contains(id)) return false;
  bits_[word(id)] &= ~mask(id);
  --size_;
  return true;
}

// The size is recounted because the sets may overlap: {0, 1} with {1, 2} gives 3 ids, not 4. Words
// past this set's own end are ignored.
void IdSet::add_all(const IdSet& other) {
  const std::size_t n = std::min(bits_.size(), other.bits_.size());
  size_ = 0;
  for (std::size_t w = 0; w < bits_.size(); ++w) {
    if (w < n) bits_[w] |= other.bits_[w];
    size_ += std::popcount(bits_[w]);
  }
}

void IdSet::keep_only(const IdSet& other) {
  const std::size_t n = std::min(bits_.size(), other.bits_.size());
  size_ = 0;
  for (std::size_t w = 0; w < bits_.size(); ++w) {
    // Words beyond the end of other are cleared, as it holds none of their ids.
    bits_[w] = w < n ? bits_[w] & other.bits_[w] : 0;
    size_ += std::popcount(bits_[w]);
  }
}

std::vector<std::int64_t> IdSet::ids() const {
  std::vector<std::int64_t> out;
  out.reserve(static_cast<std::size_t>(size_));
  for (std::size_t w = 0; w < bits_.size(); ++w) {
    // bits & (bits - 1) clears the lowest set bit, so ids come out ascending: bits 1 and 3 of word
    // 1 give 65 and 67.
    for (std::uint64_t bits = bits_[w]; bits != 0; bits &= bits - 1) {
      out.push_back(static_cast<std::int64_t>(w * 64) + std::countr_zero(bits));
    }
  }
  return out;
}

void register_id_set_functions(sqlite::Connection& conn) {
  // Not deterministic: the set changes, so every call must run.
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
  using Scalar = void (*)(sqlite3_context*, int, sqlite3_value**);
  using Final = void (*)(sqlite3_context*);
  struct Function {
    const char* name;
    int args;
    Scalar scalar;
    Scalar step;
    Final final;
  };
  // SQLite takes either a scalar function or a step and final pair, so the unused slots are null.
  // The number is the argument count, the set included.
  for (const auto& f : {
           Function{"velmor_id_set_has", 2, has_function, nullptr, nullptr},
           Function{"velmor_id_set_add_all", 2, nullptr, counting_step<add_step>, counting_final},
           Function{"velmor_id_set_take_all", 2, nullptr, counting_step<take_step>, counting_final},
           Function{"velmor_id_set_count", 3, nullptr, counting_step<count_step>, counting_final},
       }) {
    const int rc = sqlite3_create_function_v2(conn.raw(), f.name, f.args, kFlags, nullptr, f.scalar,
                                              f.step, f.final, nullptr);
    if (rc != SQLITE_OK) throw sqlite::SqliteError(sqlite3_errstr(rc), rc);
  }
}

// With no destructor SQLite never frees the set; it must outlive every step of the statement it is
// bound to.
void bind_id_set(sqlite::Statement& stmt, int index, IdSet* set) {
  const int rc = sqlite3_bind_pointer(stmt.raw(), index, set, kPointerType, nullptr);
  if (rc != SQLITE_OK) throw sqlite::SqliteError(sqlite3_errstr(rc), rc);
}

}  // namespace velmor::search

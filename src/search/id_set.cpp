#include "search/id_set.h"

#include <algorithm>
#include <bit>

namespace velmor::search {

namespace {

constexpr const char* kPointerType = "velmor_id_set";

std::size_t word(std::int64_t id) { return static_cast<std::size_t>(id / 64); }
std::uint64_t mask(std::int64_t id) { return std::uint64_t{1} << (id % 64); }

// The set a call names, nullptr (and the statement failed) when none is bound
// or its budget is spent.
IdSet* set_argument(sqlite3_context* ctx, sqlite3_value** argv) {
  auto* set = static_cast<IdSet*>(sqlite3_value_pointer(argv[0], kPointerType));
  if (set == nullptr) {
    sqlite3_result_error(ctx, "velmor_id_set: no id set bound", -1);
    return nullptr;
  }
  if (!set->spend()) {
    sqlite3_result_error(ctx, "velmor_id_set: budget spent", -1);
    return nullptr;
  }
  return set;
}

void has_function(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (auto* set = set_argument(ctx, argv)) {
    sqlite3_result_int(ctx, set->contains(sqlite3_value_int64(argv[1])) ? 1 : 0);
  }
}

// The aggregates count in their context what their step tells.
template <bool (*Step)(IdSet&, sqlite3_value**)>
void counting_step(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* n = static_cast<std::int64_t*>(sqlite3_aggregate_context(ctx, sizeof(std::int64_t)));
  if (n == nullptr) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  if (auto* set = set_argument(ctx, argv)) *n += Step(*set, argv) ? 1 : 0;
}

void counting_final(sqlite3_context* ctx) {
  const auto* n = static_cast<std::int64_t*>(sqlite3_aggregate_context(ctx, 0));
  sqlite3_result_int64(ctx, n != nullptr ? *n : 0);
}

bool add_step(IdSet& set, sqlite3_value** argv) {
  set.add(sqlite3_value_int64(argv[1]));
  return true;
}

bool take_step(IdSet& set, sqlite3_value** argv) { return set.take(sqlite3_value_int64(argv[1])); }

bool count_step(IdSet& set, sqlite3_value** argv) {
  return set.contains(sqlite3_value_int64(argv[1])) == (sqlite3_value_int(argv[2]) != 0);
}

}  // namespace

IdSet::IdSet(std::int64_t max_id)
    : bits_(static_cast<std::size_t>(std::max<std::int64_t>(max_id, 0) / 64 + 1)) {}

void IdSet::add(std::int64_t id) {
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

std::vector<std::int64_t> IdSet::ids() const {
  std::vector<std::int64_t> out;
  out.reserve(static_cast<std::size_t>(size_));
  for (std::size_t w = 0; w < bits_.size(); ++w) {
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

void bind_id_set(sqlite::Statement& stmt, int index, IdSet* set) {
  const int rc = sqlite3_bind_pointer(stmt.raw(), index, set, kPointerType, nullptr);
  if (rc != SQLITE_OK) throw sqlite::SqliteError(sqlite3_errstr(rc), rc);
}

}  // namespace velmor::search

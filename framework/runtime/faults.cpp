/*
 * Counts operations by kind and decides from the count whether the current one is to fail.
 */
#include <algorithm>
#include <iterator>

#include "framework/runtime/runtime.h"

namespace gnx {

void Runtime::inject_fault(FaultPlan plan) {
  fault_ = plan;
  // Counting restarts, so nth is relative to this call.
  std::fill(std::begin(fault_counts_), std::end(fault_counts_), 0);
}

void Runtime::clear_faults() { fault_.reset(); }

long Runtime::operations(FaultKind kind) const { return fault_counts_[static_cast<int>(kind)]; }

int Runtime::planned_fault(FaultKind kind) {
  // Counts before any early return, so operations() works in every build.
  const long n = ++fault_counts_[static_cast<int>(kind)];
  if (!faults_compiled()) return 0;
  if (fault_ && fault_->kind == kind && fault_->nth > 0 && (n == fault_->nth || (fault_->repeat && n > fault_->nth)))
    return fault_->error;
  return 0;
}

}  // namespace gnx

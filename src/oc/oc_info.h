#pragma once

#include <cstdint>
#include <vector>

#include "dl/error.h"
#include "dl/records.h"

namespace tessolk::oc {

// The page's optional content: layers, their visibility conditions, and the
// runs of op records that each condition decides.
struct OcInfo {
  std::vector<std::uint8_t> oc_groups;  // one flags byte per layer
  std::vector<dl::OcNodeRec> oc_nodes;
  std::vector<std::uint32_t> oc_args;   // operands of list nodes
  std::vector<dl::OcRunRec> oc_runs;
  bool unresolved = false;              // the page's layers are unresolved

  // The layer rules, against a page of op_count op records. Fails with
  // Limit (a vector over its maximum), Value or Index (the first broken rule).
  [[nodiscard]] dl::DlResult<void> validate(std::uint64_t op_count) const;
};

}  // namespace tessolk::oc

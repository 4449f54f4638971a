#pragma once

#include "bin/check_report.h"
#include "dl/display_list.h"

namespace tessolk::bin {

/// Fills the record counts of the report from the display list.
void add_counts(CheckReport& report, const dl::DisplayList& list);

}  // namespace tessolk::bin

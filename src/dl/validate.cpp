#include <array>

#include "dl/display_list.h"
#include "dl/validate_steps.h"

namespace tessolk::dl {

DlResult<void> DisplayList::validate() const {
  using namespace validation;
  using Step = DlResult<void> (*)(const DisplayList&);
  // The order decides which fault a broken display list reports.
  static constexpr std::array<Step, 16> STEPS = {
      check_page,      check_counts,      check_images,    check_points,
      check_verbs,     check_paths,       check_transforms, check_dashes,
      check_clips,     check_clip_data,   check_clip_stacks, check_gradients,
      check_cedes,     check_ops,         check_layers,
      [](const DisplayList& list) { return list.check_grid(); },
  };
  for (Step step : STEPS)
    if (auto ok = step(*this); !ok) return ok;
  return {};
}

}  // namespace tessolk::dl

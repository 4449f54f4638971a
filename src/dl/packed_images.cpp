/*
 * Gives one handle per image, in image order: stored images share theirs, decoded ones are packed
 * on worker threads and slotted in by index.
 */
#include "dl/display_list.h"
#include "dl/pack.h"

namespace tessolk::dl {

std::vector<std::shared_ptr<const px::Packed>> DisplayList::packed_images() const {
  PackSelection selection = select_for_packing(*this);
  for (auto& [index, packed] : pack_on_threads(*this, selection.to_pack, available_processors())) {
    selection.slots[index] = std::make_shared<const px::Packed>(std::move(packed));
  }
  return std::move(selection.slots);
}

}  // namespace tessolk::dl

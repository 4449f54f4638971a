/*
 * Builds two sample pages as display lists in memory, one with little more than a page size and
 * one rich in content. Each starts from a helper's page and adds to it; the rich one appends
 * images first, then the ops that refer to them by index, then ceded zones, and calls fill_grid
 * once the list is complete.
 */
#include "sample_pages.h"

#include "image_pages.h"
#include "page_builder.h"

namespace tessolk::test {

dl::DisplayList minimal_sample() {
  dl::DisplayList list = empty_page();
  list.page_size = {612.0f, 792.0f};
  return list;
}

dl::DisplayList rich_sample() {
  // The builder's rich page has every kind of op, nested groups with masks, layers,
  // gradients, dashes, clips and ceded zones; add stored images of every form.
  dl::DisplayList list = rich_page();
  const auto add_image = [&list](dl::Image image) {
    list.images.push_back(std::move(image));
    return static_cast<std::uint32_t>(list.images.size() - 1);
  };
  const std::uint32_t raw = add_image(raw_image(4, 4, 21));
  const std::uint32_t grey = add_image(zstd_image(8, 8, 1, 22));
  const std::uint32_t colour = add_image(zstd_image(6, 5, 3, 23));
  const std::uint32_t rgba = add_image(zstd_image(5, 3, 4, 24));
  for (std::uint32_t image : {raw, grey, colour, rgba}) {
    // The four images are appended in a row, so image - raw runs from 0 to 3 and the boxes start
    // at 150, 160, 170 and 180, each 8 wide with a gap of 2.
    const float x = 150.0f + 10.0f * static_cast<float>(image - raw);
    dl::OpRec op{};
    // The 3-channel image is used as a raster pattern, so stored images are reached through both
    // kinds of op.
    op.kind = static_cast<std::uint8_t>(image == colour ? dl::OpKind::RasterPattern : dl::OpKind::Picture);
    op.path = 0;
    op.value = 1.0f;
    op.dash = dl::NO_INDEX;
    op.xform = dl::NO_INDEX;
    op.clip = dl::NO_INDEX;
    op.image_or_grad = image;
    op.box = {x, 60.0f, x + 8.0f, 68.0f};
    list.ops.push_back(op);
  }
  for (dl::CedeReason reason : {dl::CedeReason::PatternDense, dl::CedeReason::PatternClip, dl::CedeReason::BlendUnread}) {
    list.cedes.push_back(dl::CedeRec{{20.0f, 70.0f, 40.0f, 90.0f}, static_cast<std::uint16_t>(reason), 0, 0});
  }
  list.oc_info.unresolved = true;
  fill_grid(list);
  return list;
}

}  // namespace tessolk::test

#include "dock/view.h"

namespace platform {

NSView::~NSView() = default;

}  // namespace platform

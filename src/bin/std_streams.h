#pragma once

namespace tessolk::bin {

/// Start-up of the checker's process: a closed standard stream is opened on the null
/// device, the broken-pipe signal is ignored (a closed pipe then shows as a failed
/// write), and standard output is line-buffered.
void prepare_std_streams() noexcept;

}  // namespace tessolk::bin

// The heap of the commands that build many Worlds one after another (sim, levels check).
#pragma once

namespace app {

// Keeps freed memory in the process for the next World instead of handing it back to the
// system after every one: each World's level and interface would otherwise be paged in anew,
// and the page faults cost a sim run about a fifth of its time. The memory kept is at most the
// largest World used.
void KeepHeapForReuse();

}  // namespace app

// Makes VTK's parallel loops (value ranges, array operations) run on the
// calling thread. Needed in a forked reader process: the program's worker
// threads were not copied into it, and a loop waiting for them would never
// end. Kept apart from Qt's headers, whose "emit" keyword TBB's headers use.
#pragma once

namespace velmora {

void useSequentialLoops();

} // namespace velmora

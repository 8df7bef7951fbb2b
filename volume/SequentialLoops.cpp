/*
 * Switches VTK's SMP backend to sequential for the whole process.
 */
#include "volume/SequentialLoops.h"

#include <vtkSMPTools.h>

namespace velmora {

void useSequentialLoops()
{
    vtkSMPTools::SetBackend("Sequential");
}

} // namespace velmora

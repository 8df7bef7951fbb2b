/*
 * Builds the index table on demand for the current recursion depth and hands out its pointer and
 * sizes for inline encoding.
 */
#include "render/raycast/SphereDirectionEncoder.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(SphereDirectionEncoder);

SphereDirectionEncoder::Table SphereDirectionEncoder::GetTable()
{
    // Rebuilds the table when the depth has changed since the last build.
    if (this->IndexTableRecursionDepth != this->RecursionDepth)
        this->InitializeIndexTable();
    Table table;
    table.index = this->IndexTable;
    table.innerSize = this->InnerSize;
    table.outerSize = this->OuterSize;
    table.gridSize = this->GridSize;
    return table;
}

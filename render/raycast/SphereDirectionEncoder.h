// VTK's recursive sphere direction encoder with its encoding available
// inline: the same index table and the same arithmetic, step for step, so a
// direction gets the very index VTK's GetEncodedDirection gives it (and the
// shading tables, built from this encoder, stay VTK's). The gradient pass
// encodes every voxel; a call into the library per voxel was a large part of
// it.
#pragma once

#include <vtkRecursiveSphereDirectionEncoder.h>

class SphereDirectionEncoder : public vtkRecursiveSphereDirectionEncoder {
public:
    static SphereDirectionEncoder* New();
    vtkTypeMacro(SphereDirectionEncoder, vtkRecursiveSphereDirectionEncoder);

    // What Encode needs, read once the index table is built (for the
    // current recursion depth). Valid until the recursion depth changes.
    struct Table {
        const int* index = nullptr;
        int innerSize = 0;
        int outerSize = 0;
        int gridSize = 0;
    };
    Table GetTable();

    // VTK's encoding of the direction n (not necessarily of unit length).
    static int Encode(const Table& table, const float n[3])
    {
        const float t0 = (n[0] >= 0.0f ? n[0] : -n[0]) + (n[1] >= 0.0f ? n[1] : -n[1])
            + (n[2] >= 0.0f ? n[2] : -n[2]);
        if (t0 == 0.0f)
            return 2 * table.gridSize;
        const float t = 1.0f / t0;
        const float x = n[0] * t;
        const float y = n[1] * t;
        const double inner = static_cast<float>(table.innerSize);
        int xindex = static_cast<int>((static_cast<double>(x) + 1.0) * inner + 0.5);
        int yindex = static_cast<int>((static_cast<double>(y) + 1.0) * inner + 0.5);
        if (xindex > 2 * table.innerSize)
            xindex = 2 * table.innerSize;
        if (yindex > 2 * table.innerSize)
            yindex = 2 * table.innerSize;
        int value = table.index[xindex * (table.outerSize + table.innerSize) + yindex];
        if (n[2] < 0.0f)
            value += table.gridSize;
        return value;
    }

protected:
    SphereDirectionEncoder() = default;
    ~SphereDirectionEncoder() override = default;

private:
    SphereDirectionEncoder(const SphereDirectionEncoder&) = delete;
    void operator=(const SphereDirectionEncoder&) = delete;
};

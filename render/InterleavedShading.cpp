/*
 * Packs the three diffuse and three specular shading tables into one table with a fixed stride per
 * encoded normal, so a single lookup yields both colours for a voxel.
 */
#include "render/InterleavedShading.h"

#include <algorithm>

bool InterleavedShading::update(const VolumeRayCastStaticInfo& info)
{
    const float* tables[6] = {info.RedDiffuseShadingTable,    info.GreenDiffuseShadingTable,
                              info.BlueDiffuseShadingTable,   info.RedSpecularShadingTable,
                              info.GreenSpecularShadingTable, info.BlueSpecularShadingTable};
    const bool complete = info.EncodedNormals && std::none_of(tables, tables + 6, [](const float* t) {
                              return t == nullptr;
                          });
    const int* size = info.DataSize;
    if (!complete || size[0] <= 0 || size[1] <= 0 || size[2] <= 0) {
        table_.clear();
        normals_ = nullptr;
        return false;
    }
    const std::size_t voxels = static_cast<std::size_t>(size[0]) * size[1] * size[2];
    const unsigned long long version = info.GradientDataVersion;
    const bool known = version != 0 && version == version_ && info.EncodedNormals == normals_ &&
                       voxels == voxels_;
    // Counting the normals scans every voxel, so it is redone only when the gradient version, the
    // normal array or the voxel count changed; version 0 always rescans.
    if (!known)
        normalCount_ = *std::max_element(info.EncodedNormals, info.EncodedNormals + voxels) + 1;
    normals_ = info.EncodedNormals;
    voxels_ = voxels;
    version_ = version;

    // The values are copied again on every call, even when the count is cached, so the table
    // always matches the shading tables passed in this call.
    table_.resize(static_cast<std::size_t>(normalCount_) * kStride);
    for (int n = 0; n < normalCount_; ++n) {
        float* entry = table_.data() + static_cast<std::size_t>(n) * kStride;
        for (int t = 0; t < 3; ++t) {
            // Slots 0 to 2 take the red, green and blue diffuse values and slots 4 to 6 the
            // specular ones; slots 3 and 7 are zero padding.
            entry[t] = tables[t][n];
            entry[4 + t] = tables[3 + t][n];
        }
        entry[3] = entry[7] = 0.0f;
    }
    return true;
}

/*
 * Copies the six per-normal shading tables into one interleaved table, and also into a two-value
 * grey table when red, green and blue agree exactly. update runs for each record. It remembers the
 * normals pointer, the voxel count and the gradient version, so the scan for the largest normal is
 * skipped while these stay the same.
 */
#include "render/raycast/InterleavedShading.h"

#include <algorithm>

bool InterleavedShading::update(const VolumeRayCastStaticInfo& info)
{
    const float* tables[6] = {info.RedDiffuseShadingTable,    info.GreenDiffuseShadingTable,
                              info.BlueDiffuseShadingTable,   info.RedSpecularShadingTable,
                              info.GreenSpecularShadingTable, info.BlueSpecularShadingTable};
    // Lit samples need all six tables and the encoded normals.
    const bool complete = info.EncodedNormals
        && std::none_of(tables, tables + 6, [](const float* t) { return t == nullptr; });
    const int* size = info.DataSize;
    grey_.clear();
    if (!complete || size[0] <= 0 || size[1] <= 0 || size[2] <= 0) {
        table_.clear();
        // Dropping the remembered pointer makes the next successful update rescan.
        normals_ = nullptr;
        return false;
    }
    const std::size_t voxels = static_cast<std::size_t>(size[0]) * size[1] * size[2];
    const unsigned long long version = info.GradientDataVersion;
    // Version 0 counts as unknown and never matches, so the normals are rescanned every time.
    const bool known =
        version != 0 && version == version_ && info.EncodedNormals == normals_ && voxels == voxels_;
    // The encoder's count when the record gives it (the normals may not all
    // be computed yet); otherwise the largest normal in use.
    if (info.NormalCount > 0)
        normalCount_ = info.NormalCount;
    else if (!known)
        normalCount_ = *std::max_element(info.EncodedNormals, info.EncodedNormals + voxels) + 1;
    normals_ = info.EncodedNormals;
    voxels_ = voxels;
    version_ = version;

    // Example: 100 normals give 800 floats, and entry n starts at float 8n.
    table_.resize(static_cast<std::size_t>(normalCount_) * kStride);
    for (int n = 0; n < normalCount_; ++n) {
        float* entry = table_.data() + static_cast<std::size_t>(n) * kStride;
        for (int t = 0; t < 3; ++t) {
            entry[t] = tables[t][n];
            entry[4 + t] = tables[3 + t][n];
        }
        // The fourth float of each half is padding, zeroed so that summing whole entries adds
        // nothing there.
        entry[3] = entry[7] = 0.0f;
    }
    const std::size_t bytes = static_cast<std::size_t>(normalCount_) * sizeof(float);
    auto sameChannels = [bytes](const float* red, const float* green, const float* blue) {
        return std::memcmp(red, green, bytes) == 0 && std::memcmp(red, blue, bytes) == 0;
    };
    // The comparison is bitwise, so the grey table exists only when the channels are identical to
    // the bit; otherwise grey_ stays empty from the clear above.
    if (sameChannels(tables[0], tables[1], tables[2])
        && sameChannels(tables[3], tables[4], tables[5])) {
        grey_.resize(static_cast<std::size_t>(normalCount_) * kGreyStride);
        for (int n = 0; n < normalCount_; ++n) {
            grey_[kGreyStride * static_cast<std::size_t>(n)] = tables[0][n];
            grey_[kGreyStride * static_cast<std::size_t>(n) + 1] = tables[3][n];
        }
    }
    return true;
}

// The six shading tables (diffuse and specular red, green, blue per encoded
// normal) laid out as one: 8 floats per normal, diffuse r g b 0 then
// specular r g b 0, so a lit sample reads one 32-byte entry per corner and
// sums all channels at once.
//
// When the three channels of both tables are equal to the bit (white
// lights), a second table keeps only diffuse and specular per normal, so a
// lit sample reads and sums one value of each per corner: the sums are the
// very ones each channel would get.
//
// The tables' length is the record's normal count; a record without one
// has the normals scanned for the largest in use, once per version of the
// gradient data (every image when the version is unknown).
#pragma once

#include "render/raycast/VolumeRayCastRecords.h"

#include <cstddef>
#include <cstring>
#include <vector>

class InterleavedShading {
public:
    static constexpr int kStride = 8;

    // Rebuilds the table from the record's six tables. Returns false (and
    // keeps no table) when the record lacks the normals or a table.
    bool update(const VolumeRayCastStaticInfo& info);
    const float* table() const { return table_.empty() ? nullptr : table_.data(); }
    // Diffuse and specular per normal (kGreyStride floats) when every
    // channel is the same; null otherwise.
    static constexpr int kGreyStride = 2;
    const float* greyTable() const { return grey_.empty() ? nullptr : grey_.data(); }

private:
    const unsigned short* normals_ = nullptr;
    std::size_t voxels_ = 0;
    unsigned long long version_ = 0;
    int normalCount_ = 0;
    std::vector<float> table_;
    std::vector<float> grey_;
};

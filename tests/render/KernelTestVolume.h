// A tiny volume with hand-made classification and shading tables, small
// enough that the composite kernel's expected colours can be worked out by
// hand. Every voxel uses encoded normal 0 unless a test sets another, and
// normal 0 shades with diffuse 1 and specular 0, so a lit sample's colour is
// simply opacity times its transfer function colour.
#pragma once

#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "render/raycast/VolumeRayCastRecords.h"

#include <gtest/gtest.h>
#include <vtkColorTransferFunction.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkType.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

template <typename T>
class KernelTestVolume {
public:
    static constexpr int kNormals = 4;

    KernelTestVolume(int nx, int ny, int nz, int arraySize)
        : dims {nx, ny, nz}, arraySize(arraySize),
          samples(static_cast<std::size_t>(nx) * ny * nz, 0), magnitudes(samples.size(), 0),
          normals(samples.size(), 0), opacity(arraySize, 0.0f),
          rgb(3 * static_cast<std::size_t>(arraySize), 1.0f), gradientOpacity(256, 1.0f)
    {
        for (int ch = 0; ch < 3; ++ch) {
            diffuse[ch].assign(kNormals, 1.0f);
            specular[ch].assign(kNormals, 0.0f);
        }
    }

    std::size_t index(int x, int y, int z) const
    {
        return static_cast<std::size_t>(x)
            + static_cast<std::size_t>(dims[0]) * (y + static_cast<std::size_t>(dims[1]) * z);
    }

    // Sets every voxel from f(x, y, z).
    template <typename F>
    void fill(F f)
    {
        for (int z = 0; z < dims[2]; ++z)
            for (int y = 0; y < dims[1]; ++y)
                for (int x = 0; x < dims[0]; ++x)
                    samples[index(x, y, z)] = static_cast<T>(f(x, y, z));
    }

    void setOpacity(float value) { opacity.assign(arraySize, value); }

    void setColor(float r, float g, float b)
    {
        for (int i = 0; i < arraySize; ++i) {
            rgb[3 * i] = r;
            rgb[3 * i + 1] = g;
            rgb[3 * i + 2] = b;
        }
    }

    VolumeRayCastStaticInfo info() const
    {
        VolumeRayCastStaticInfo s;
        s.ScalarDataPointer = samples.data();
        s.ScalarDataType = sizeof(T) == 1 ? VTK_UNSIGNED_CHAR : VTK_UNSIGNED_SHORT;
        for (int a = 0; a < 3; ++a)
            s.DataSize[a] = dims[a];
        s.DataIncrement[0] = 1;
        s.DataIncrement[1] = dims[0];
        s.DataIncrement[2] = dims[0] * dims[1];
        s.InterpolationType = 1;
        s.Shading = 1;
        s.ColorChannels = 3;
        s.CorrectedScalarOpacityArray = opacity.data();
        s.RGBArray = rgb.data();
        s.ArraySize = arraySize;
        s.GradientOpacityArray = gradientOpacity.data();
        s.GradientOpacityConstant = gradientOpacityConstant;
        s.GradientMagnitudes = magnitudes.data();
        s.EncodedNormals = normals.data();
        s.RedDiffuseShadingTable = diffuse[0].data();
        s.GreenDiffuseShadingTable = diffuse[1].data();
        s.BlueDiffuseShadingTable = diffuse[2].data();
        s.RedSpecularShadingTable = specular[0].data();
        s.GreenSpecularShadingTable = specular[1].data();
        s.BlueSpecularShadingTable = specular[2].data();
        return s;
    }

    int dims[3];
    int arraySize;
    std::vector<T> samples;
    std::vector<unsigned char> magnitudes;
    std::vector<unsigned short> normals;
    std::vector<float> opacity;
    std::vector<float> rgb;
    std::vector<float> gradientOpacity;
    float gradientOpacityConstant = 1.0f; // >= 0: the table is not used
    std::vector<float> diffuse[3];
    std::vector<float> specular[3];
};

struct Ray {
    float start[3];
    float increment[3];
    int steps;
};

// Prepares the kernel for the image as the mapper does, then casts one ray.
inline VolumeRayCastDynamicInfo castRay(VolumeRayCastCompositeFunction* kernel,
                                        VolumeRayCastStaticInfo* info, const Ray& ray)
{
    kernel->SpecificFunctionInitialize(nullptr, nullptr, info, nullptr);
    VolumeRayCastDynamicInfo d;
    for (int a = 0; a < 3; ++a) {
        d.TransformedStart[a] = ray.start[a];
        d.TransformedIncrement[a] = ray.increment[a];
    }
    d.NumberOfStepsToTake = ray.steps;
    kernel->CastRay(&d, info);
    return d;
}

// Casts a single sample at p, looking along +y (or along the given direction).
template <typename T>
VolumeRayCastDynamicInfo castSample(VolumeRayCastCompositeFunction* kernel,
                                    const KernelTestVolume<T>& volume, float x, float y, float z,
                                    const float direction[3] = nullptr)
{
    static const float alongY[3] = {0.0f, 1.0f, 0.0f};
    const float* v = direction ? direction : alongY;
    VolumeRayCastStaticInfo info = volume.info();
    return castRay(kernel, &info, Ray {{x, y, z}, {v[0], v[1], v[2]}, 1});
}

// Collects the texts of the warnings an object sends to its observers.
struct WarningCatcher {
    std::vector<std::string> messages;
    void onWarning(vtkObject*, unsigned long, void* text)
    {
        messages.emplace_back(static_cast<const char*>(text));
    }
    void watch(vtkObject* object)
    {
        object->AddObserver(vtkCommand::WarningEvent, this, &WarningCatcher::onWarning);
    }
    // How many warnings so far contain the text; fails when any other came.
    int count(const std::string& text) const
    {
        int found = 0;
        for (const std::string& m : messages) {
            EXPECT_NE(m.find(text), std::string::npos) << m;
            found += m.find(text) != std::string::npos;
        }
        return found;
    }
};

// An 8-bit 8x8x8 volume whose values fall by 20 per voxel along one axis
// from 200, so the negative gradient points along that axis with length 20
// where central differences apply and 10 where the border rule makes them
// one-sided. Focus colour red at opacity 0.5 everywhere, context colour blue
// at context opacity q everywhere. Looking along +y at an x ramp, the
// silhouette term is S = 20 / 256 (t = 1).
struct MethodScene {
    explicit MethodScene(float q = 0.8f, int axis = 0)
    {
        volume.fill([axis](int x, int y, int z) {
            const int c[3] = {x, y, z};
            return 200 - 20 * c[axis];
        });
        volume.setOpacity(0.5f);
        volume.setColor(1.0f, 0.0f, 0.0f);
        contextColor->AddRGBPoint(0, 0, 0, 1);
        contextColor->AddRGBPoint(255, 0, 0, 1);
        contextOpacity->AddPoint(0, q);
        contextOpacity->AddPoint(255, q);
        kernel->SetContextFunctions(contextColor, contextOpacity);
    }

    VolumeRayCastDynamicInfo sample(float x, float y, float z, const float direction[3] = nullptr)
    {
        return castSample(kernel.GetPointer(), volume, x, y, z, direction);
    }

    static constexpr float kS = 20.0f / 256.0f;

    KernelTestVolume<unsigned char> volume {8, 8, 8, 256};
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    vtkNew<vtkColorTransferFunction> contextColor;
    vtkNew<vtkPiecewiseFunction> contextOpacity;
};

// A 16-bit 40^3 volume of nested spheres (a dense core, a sloped shell, a thin
// outer shell, empty around them) with tables that vary from value to value
// and voxel to voxel, so every term of the kernel is exercised.
inline KernelTestVolume<unsigned short> sphericalPhantom()
{
    const int n = 40;
    KernelTestVolume<unsigned short> volume(n, n, n, 4096);
    volume.fill([](int x, int y, int z) {
        const float r =
            std::sqrt(float((x - 20) * (x - 20) + (y - 19) * (y - 19) + (z - 21) * (z - 21)));
        return r < 8 ? 3000 : (r < 14 ? 1500 + 60 * (14 - r) : (r < 18 ? 600 : 0));
    });
    for (int i = 0; i < volume.arraySize; ++i) {
        volume.opacity[i] = 0.3f * i / volume.arraySize;
        volume.rgb[3 * i] = float(i % 7) / 7.0f;
    }
    for (std::size_t v = 0; v < volume.samples.size(); ++v) {
        volume.normals[v] = static_cast<unsigned short>(v % 4);
        volume.magnitudes[v] = static_cast<unsigned char>(v % 200);
    }
    volume.diffuse[1] = {0.2f, 0.4f, 0.6f, 0.8f};
    volume.specular[2] = {0.1f, 0.0f, 0.3f, 0.2f};
    for (int i = 0; i < 256; ++i)
        volume.gradientOpacity[i] = 0.5f + i / 512.0f;
    volume.gradientOpacityConstant = -1.0f;
    return volume;
}

// Gives the kernel context functions over the phantom's range, a focus
// region, a dithering mask of the 40^3 phantom and a lamp, all still off.
inline void prepareMethods(VolumeRayCastCompositeFunction* kernel)
{
    vtkNew<vtkColorTransferFunction> color;
    color->AddRGBPoint(0, 0, 0, 1);
    color->AddRGBPoint(4095, 1, 1, 0);
    vtkNew<vtkPiecewiseFunction> contextOpacity;
    contextOpacity->AddPoint(0, 0);
    contextOpacity->AddPoint(1000, 0);
    contextOpacity->AddPoint(4095, 1);
    kernel->SetContextFunctions(color, contextOpacity);
    const float center[3] = {15, 20, 20};
    kernel->SetFocusRegion(center, 9.0f);
    const int dims[3] = {40, 40, 40};
    const float spacing[3] = {1, 1, 1};
    kernel->BuildDitheringStructure(dims, spacing, 0.5f, 0.5f, true, true, true, true);
    const float lamp[3] = {0.6f, 0.0f, 0.8f};
    kernel->SetMagicLamp(lamp, 40.0f, 1.0f, true);
}

struct Image {
    std::vector<VolumeRayCastDynamicInfo> rays;
};

// A 48x48 image of slightly tilted rays through a 40^3 volume, along +z or
// (backwards) along -z without an x component; rows whose index modulo
// threadCount equals a thread's number are cast by that thread.
inline Image castImage(const VolumeRayCastCompositeFunction* kernel,
                       const VolumeRayCastStaticInfo* info, int threadCount, bool backwards = false)
{
    const int size = 48;
    Image image;
    image.rays.resize(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            VolumeRayCastDynamicInfo& d = image.rays[y * size + x];
            d.TransformedStart[0] = 4.0f + 30.0f * x / size;
            d.TransformedStart[1] = 4.0f + 30.0f * y / size;
            d.TransformedStart[2] = 0.5f;
            d.TransformedIncrement[0] = 0.05f;
            d.TransformedIncrement[1] = 0.03f;
            d.TransformedIncrement[2] = 0.5f;
            d.NumberOfStepsToTake = 75;
            if (backwards) {
                for (int a = 0; a < 3; ++a) {
                    d.TransformedStart[a] += 74 * d.TransformedIncrement[a];
                    d.TransformedIncrement[a] = -d.TransformedIncrement[a];
                }
                d.TransformedIncrement[0] = 0.0f;
            }
        }
    auto castRows = [&](int first) {
        for (int y = first; y < size; y += threadCount)
            for (int x = 0; x < size; ++x)
                kernel->CastRay(&image.rays[y * size + x], info);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(castRows, t);
    for (std::thread& t : threads)
        t.join();
    return image;
}

// Images equal to the bit, with at least `visible` rays of some opacity.
inline void expectSameImage(const Image& a, const Image& b, int visible)
{
    ASSERT_EQ(a.rays.size(), b.rays.size());
    int shown = 0;
    for (std::size_t r = 0; r < a.rays.size(); ++r) {
        ASSERT_EQ(a.rays[r].NumberOfStepsTaken, b.rays[r].NumberOfStepsTaken) << "ray " << r;
        for (int ch = 0; ch < 4; ++ch)
            ASSERT_EQ(a.rays[r].Color[ch], b.rays[r].Color[ch]) << "ray " << r << " channel " << ch;
        shown += a.rays[r].Color[3] > 0.05f;
    }
    EXPECT_GE(shown, visible);
}

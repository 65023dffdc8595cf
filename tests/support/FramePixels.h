#pragma once
// The pixels of a headless frame, and a comparison of two frames that allows edges to round to the
// neighbouring pixel.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/platform/Platform.h"

/// Every pixel of a frame drawn now without advancing time, as ARGB, read after the frame is drawn and
/// before it is shown; the frame is also written to `scratchPng`.
inline std::vector<uint32_t> framePixels(engine::HeadlessDriver& driver, const std::string& scratchPng) {
    std::vector<uint32_t> pixels;
    auto* director = engine::Director::getInstance();
    director->runAfterNextDraw([&] {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(director->getPlatform().renderer(), &w, &h);
        pixels.resize(static_cast<size_t>(w) * h);
        SDL_RenderReadPixels(director->getPlatform().renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             w * 4);
    });
    EXPECT_TRUE(driver.writePng(scratchPng));
    return pixels;
}

/// Whether every channel of two ARGB pixels is within `tolerance`.
inline bool pixelsNear(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

/// Pixels of `a` (a `width` x `height` frame) with no pixel of `b` within one pixel of them that is near in
/// colour.
inline size_t unmatchedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height,
                              int tolerance) {
    size_t unmatched = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    matched = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                              pixelsNear(a[static_cast<size_t>(y) * width + x],
                                         b[static_cast<size_t>(ny) * width + nx], tolerance);
                }
            unmatched += !matched;
        }
    return unmatched;
}

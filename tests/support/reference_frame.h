#pragma once
// Screenshot tests: a drawn frame against reference/<name>.png within a small per-pixel
// tolerance. With ZINTRA_UPDATE_REFERENCES set, the frame becomes the new reference instead; on a
// mismatch the frame and the difference are saved in the working folder for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/video/frame_compare.h"
#include "engine/video/frame_image.h"

namespace zintra::test {

inline void ExpectFrameMatchesReference(const engine::FrameImage& frame, const std::filesystem::path& referenceDir,
                                        const std::string& name) {
    ASSERT_FALSE(frame.empty()) << "no frame drawn";
    const std::filesystem::path ref = referenceDir / (name + ".png");
    std::string error;
    if (std::getenv("ZINTRA_UPDATE_REFERENCES")) {
        ASSERT_TRUE(frame.SavePng(ref, error)) << error;
        return;
    }
    auto reference = engine::FrameImage::LoadPng(ref, error);
    ASSERT_TRUE(reference) << "reference " << ref.filename() << ": " << error;
    engine::FrameDiff d = engine::CompareFrames(frame, *reference, 8);
    // A few pixels of glyph edges may round differently between font builds.
    if (d.sameSize && d.differingPixels <= 40) return;
    const std::filesystem::path out = std::filesystem::current_path() / (name + ".diff.png");
    const std::filesystem::path got = std::filesystem::current_path() / (name + ".actual.png");
    if (!d.diff.empty()) (void)d.diff.SavePng(out, error);
    (void)frame.SavePng(got, error);
    ADD_FAILURE() << name << ": " << d.Describe() << "; diff saved to " << out << ", frame to " << got;
}

}  // namespace zintra::test

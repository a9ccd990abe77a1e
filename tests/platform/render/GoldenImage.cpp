/*
 * Decodes a screenshot and its stored golden PNG to RGB and compares them pixel by pixel, giving
 * an empty string for a match and a readable reason otherwise. In update mode it copies the file
 * instead and compares nothing.
 */
#include "GoldenImage.h"

#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace rendertest {

namespace fs = std::filesystem;

namespace {

struct Pixels {
    int w = 0, h = 0;
    // The deleter is a function pointer, so it has to be given here. Null data means the load
    // failed.
    std::unique_ptr<unsigned char, decltype(&stbi_image_free)> data{nullptr, stbi_image_free};
};

Pixels read(const fs::path& file) {
    Pixels p;
    int n = 0;
    // Forces three channels whatever the file holds, so alpha is never compared; `n` gets the
    // file's own count.
    p.data.reset(stbi_load(file.string().c_str(), &p.w, &p.h, &n, 3));
    return p;
}

}  // namespace

std::string compareWithGolden(const fs::path& screenshot, const std::string& name, int tolerance,
                              double maxBadFraction) {
    const fs::path golden = fs::path(DUNECREST_GOLDEN_DIR) / (name + ".png");
    const char* update = std::getenv("DUNECREST_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        std::error_code ec;
        // The copy does not create the golden directory, which must exist.
        fs::copy_file(screenshot, golden, fs::copy_options::overwrite_existing, ec);
        return ec ? golden.string() + ": cannot update: " + ec.message() : "";
    }
    const Pixels want = read(golden), got = read(screenshot);
    if (!want.data) return golden.string() + ": missing (run with DUNECREST_UPDATE_GOLDEN=1)";
    if (!got.data) return screenshot.string() + ": unreadable";
    // One index walks both buffers below, so the sizes must agree first.
    if (want.w != got.w || want.h != got.h)
        return "size " + std::to_string(got.w) + "x" + std::to_string(got.h) + " vs golden " +
               std::to_string(want.w) + "x" + std::to_string(want.h);
    const size_t n = static_cast<size_t>(want.w) * static_cast<size_t>(want.h);
    size_t bad = 0;
    int worst = 0;
    for (size_t i = 0; i < n; ++i) {
        // The largest channel difference, so a pixel counts once: 2, 9, 4 at tolerance 6 is one
        // bad pixel.
        int d = 0;
        for (size_t c = 0; c < 3; ++c)
            d = std::max(
                d, std::abs(int(want.data.get()[3 * i + c]) - int(got.data.get()[3 * i + c])));
        worst = std::max(worst, d);
        if (d > tolerance) ++bad;
    }
    // At 1280x720 and 0.002 the limit is 1843.2: 1843 bad pixels pass, 1844 fail.
    if (static_cast<double>(bad) > maxBadFraction * static_cast<double>(n))
        return std::to_string(bad) + " of " + std::to_string(n) + " pixels differ by more than " +
               std::to_string(tolerance) + " (worst " + std::to_string(worst) + "); see " +
               screenshot.string();
    return "";
}

}  // namespace rendertest

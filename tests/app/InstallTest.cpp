// The game installed into a prefix runs from there, without the checkout: its data, fonts and
// sprites are found, and the desktop files are in place.

#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command, int& code) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(Install, TheInstalledGameRunsFromItsPrefixWithItsFontsAndSprites) {
    const fs::path root =
        fs::temp_directory_path() / ("dunecrest-install-" + std::to_string(getpid()));
    const fs::path prefix = root / "prefix";
    fs::create_directories(root / "run");
    int code = 0;
    const std::string installed =
        run("cmake --install '" DUNECREST_BUILD_DIR "' --prefix '" + prefix.string() + "'", code);
    ASSERT_EQ(code, 0) << installed;
    for (const char* file :
         {"bin/dunecrest", "share/dunecrest/scenes/MainScene.json",
          "share/applications/dunecrest.desktop", "share/icons/hicolor/256x256/apps/dunecrest.png",
          "share/metainfo/org.dunecrest.Dunecrest.metainfo.xml"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;

    const fs::path shot = root / "run" / "hud.png";
    std::ofstream(root / "run" / "script.txt")
        << "level 0 0\nseconds 1\nscreenshot " << shot.string() << "\n";
    // Started from another folder, so nothing can be found relative to the checkout.
    // The software GL driver keeps a few allocations of its own until exit; the leak checker
    // watches our drawing code in the renderer's own tests, where the driver is held.
    const std::string out = run(
        "cd '" + (root / "run").string() +
            "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" SDL_VIDEODRIVER=offscreen '" +
            (prefix / "bin" / "dunecrest").string() + "' --headless --data-dir '" +
            (root / "data").string() + "' --script script.txt",
        code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("no such sprite"), std::string::npos) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;

    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << out;
    std::set<unsigned> colours;
    for (int i = 0; i < w * h; i += 7)
        colours.insert(pixels[3 * i] << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i + 2]);
    stbi_image_free(pixels);
    EXPECT_GT(colours.size(), 500u) << "a drawn level with its HUD, not a blank frame";
    fs::remove_all(root);
}

}  // namespace
